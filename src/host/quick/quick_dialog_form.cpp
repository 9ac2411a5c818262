/*
 * Builds a dialog window part by part, shows it modally and lets a user or a program press its
 * buttons. The Add methods for widgets check their input, make an item in the window, wrap it in a
 * widget and record both in m_parts, buttons also in m_buttons. ShowModal gives the labels and
 * buttons to a QuickModalDriver and blocks until the window is hidden, so a part must be there
 * before it collects them. Keys reach eventFilter before the window, and a click by mouse, key or
 * driver ends in the button's clicked signal, which raises onClick.
 */
#include "host/quick/quick_dialog_form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdlib>

#include "host/qt/dialog_form_rules.h"
#include "host/qt/qt_dialog_services.h"
#include "host/qt/qt_picture_button.h"
#include "host/quick/picture_item.h"
#include "host/quick/quick_components.h"
#include "host/quick/quick_dialog_services.h"
#include "host/quick/quick_widget.h"
#include "host/quick/signal_relay.h"
#include "platform/gdi.h"

namespace bv {

namespace {

class QuickDialogLabel : public QuickWidget<Label> {
public:
    QuickDialogLabel(std::string name, QQuickItem* label) : QuickWidget(std::move(name), StdFont::Create(), label) {}

    // Read back from the item's text, as no copy is kept here: once the item is gone the caption
    // is empty.
    std::string Caption() const override { return item() ? item()->property("text").toString().toStdString() : std::string(); }
    void SetCaption(const std::string& caption) override
    {
        if (item()) item()->setProperty("text", QString::fromStdString(caption));
    }
};

// Keeps its own picture and color for the getters and hands them to the item once, in the
// constructor, which needs a non-null item.
class QuickDialogPicture : public QuickWidget<PictureBox> {
public:
    QuickDialogPicture(std::string name, const Picture& picture, OLE_COLOR backColor, PictureItem* item)
        : QuickWidget(std::move(name), StdFont::Create(), item), m_picture(picture), m_backColor(backColor)
    {
        item->setBackground(DialogColorOf(backColor));
        item->setImage(ImageOfPicture(picture));
    }

    const Picture& GetPicture() const override { return m_picture; }
    OLE_COLOR BackColor() const override { return m_backColor; }

private:
    Picture m_picture;
    OLE_COLOR m_backColor;
};

// A click of a Controls button by the program: its clicked signal, which is all a click of the
// user's ends in (Qt Quick Controls 6.4 has no click() to call).
void ClickButton(QQuickItem& button) { QMetaObject::invokeMethod(&button, "clicked"); }

// The access key of a caption: the character after a single '&', or none.
QChar AccessKeyOf(const QString& caption)
{
    // Stops one short of the end, so a trailing '&' is no access key. "Save && E&xit" skips the
    // pair and yields 'X'; upper case because eventFilter compares with the codes of Key_A to
    // Key_Z.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
        // Steps over the second '&' of a pair, which would otherwise be taken as the mark of the
        // character after it: "A&&B" has no access key.
        ++i;
    }
    return {};
}

}  // namespace

class QuickDialogButton : public QuickWidget<PushButton> {
public:
    QuickDialogButton(std::string name, QQuickItem* button) : QuickWidget(std::move(name), StdFont::Create(), button)
    {
        // The one way to onClick: the user's click and ClickButton both emit this signal, so a
        // handler cannot tell them apart.
        new SignalRelay(button, SIGNAL(clicked()), [this] { RaiseWidgetEvent(onClick); });
    }

    std::string Caption() const override { return caption().toStdString(); }
    void SetCaption(const std::string& caption) override
    {
        if (item()) item()->setProperty("text", QString::fromStdString(caption));
    }
    bool IsDefault() const override { return m_isDefault; }
    void SetDefault(bool isDefault) override
    {
        m_isDefault = isDefault;
        // The platform marks the default button; the Controls' look for it is the highlight.
        if (item()) item()->setProperty("highlighted", isDefault);
        // Only a button that becomes the default reports it; setting false leaves the form with no
        // default. The handler is empty until AddPushButton has set it.
        if (isDefault && m_becameSingle) m_becameSingle(*this, true);
    }
    bool IsCancel() const override { return m_isCancel; }
    void SetCancel(bool isCancel) override
    {
        m_isCancel = isCancel;
        if (isCancel && m_becameSingle) m_becameSingle(*this, false);
    }

    QString caption() const { return item() ? item()->property("text").toString() : QString(); }
    // What a key needs to press the button; click() tests it again, so pressing a disabled or
    // hidden button does nothing.
    bool isPressable() const { return item() && item()->isEnabled() && Visible(); }
    void click()
    {
        if (isPressable()) ClickButton(*item());
    }
    // Goes past m_becameSingle, since the form calls this from within that handler while it clears
    // the other buttons. The highlight must go with the flag, or two buttons would look like the
    // default.
    void clearDefault() { SetDefaultQuietly(false); }
    // The cancel role has no look on the item, so the flag is all there is to clear.
    void clearCancel() { m_isCancel = false; }
    // Told when this button became the default (true) or the cancel one, which others then are not.
    void setBecameSingleHandler(std::function<void(QuickDialogButton&, bool)> handler) { m_becameSingle = std::move(handler); }

private:
    void SetDefaultQuietly(bool isDefault)
    {
        m_isDefault = isDefault;
        if (item()) item()->setProperty("highlighted", isDefault);
    }

    bool m_isDefault{};
    bool m_isCancel{};
    std::function<void(QuickDialogButton&, bool)> m_becameSingle;
};

QuickDialogForm::QuickDialogForm(std::string name, QuickDialogServices& services, bool isMessageBox)
    : m_name(std::move(name)), m_services(&services), m_window(std::make_unique<QQuickWindow>()),
      m_isMessageBox(isMessageBox)
{
    // CustomizeWindowHint drops the default decorations, so the title, system menu and close
    // button have to be asked for one by one.
    m_window->setFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_window->setModality(Qt::ApplicationModal);
    m_window->setObjectName(QString::fromStdString(m_name));
    m_window->setTitle(QString::fromStdString(m_name));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    m_window->setColor(QColor(RedOf(face), GreenOf(face), BlueOf(face)));
    // Without an owner item the dialog has no transient parent and stands alone.
    if (QQuickItem* owner = services.owner()) m_window->setTransientParent(owner->window());
    // Lets eventFilter see the window's keys before the focused item does; a key it takes goes no
    // further.
    m_window->installEventFilter(this);
}

// The handlers belong to whoever built the form: none may run while its parts go.
QuickDialogForm::~QuickDialogForm()
{
    detachAll();
    // The widgets go while m_window still exists, as their items sit in its content item.
    m_parts.clear();
}

std::string QuickDialogForm::Caption() const { return m_window->title().toStdString(); }

void QuickDialogForm::SetCaption(const std::string& caption) { m_window->setTitle(QString::fromStdString(caption)); }

void QuickDialogForm::SetIcon(const Picture& icon)
{
    // Checked first, so that a picture that is refused leaves the window's icon as it was.
    CheckDialogPicture(icon);
    m_window->setIcon(QIcon(QPixmap::fromImage(ImageOfPicture(icon))));
}

void QuickDialogForm::SetClientSize(int32_t width, int32_t height)
{
    CheckDialogClientSize(width, height);
    // Equal lower and upper bounds fix the size for the user; a later call replaces both, so the
    // program can still change it.
    m_window->setMinimumSize(QSize(width, height));
    m_window->setMaximumSize(QSize(width, height));
    m_window->resize(width, height);
}

int32_t QuickDialogForm::ClientWidth() const { return m_window->width(); }

int32_t QuickDialogForm::ClientHeight() const { return m_window->height(); }

Label& QuickDialogForm::AddLabel(const std::string& name, double left, double top, double width, double height,
                                 const std::string& caption)
{
    // Both checks come before the item is made, and the name is recorded last, so a refused label
    // leaves nothing behind and its name free.
    CheckNewPartName(name, m_names);
    CheckWidgetPlace(left, top, width, height);
    QQuickItem* item = QuickComponents::of(m_services->engine()).create(QuickPart::DialogLabel, m_window->contentItem());
    auto label = std::make_unique<QuickDialogLabel>(name, item);
    label->Move(left, top, width, height);
    label->SetCaption(caption);
    // Taken before the unique_ptr is moved into m_parts. It stays valid as the vector grows,
    // because only the pointer moves and not the widget.
    Label& added = *label;
    m_parts.push_back({name, &added, item, true, std::move(label)});
    m_names.push_back(name);
    return added;
}

PushButton& QuickDialogForm::AddPushButton(const std::string& name, double left, double top, double width,
                                           double height, const std::string& caption)
{
    CheckNewPartName(name, m_names);
    CheckWidgetPlace(left, top, width, height);
    QQuickItem* item = QuickComponents::of(m_services->engine()).create(QuickPart::DialogButton, m_window->contentItem());
    item->setActiveFocusOnTab(true);
    auto button = std::make_unique<QuickDialogButton>(name, item);
    button->Move(left, top, width, height);
    button->SetCaption(caption);
    QuickDialogButton& added = *button;
    // Keeps at most one default and one cancel button. If OK is the default and Cancel is then
    // made so, OK loses its flag and highlight but keeps its own cancel flag; the two roles are
    // cleared apart.
    added.setBecameSingleHandler([this](QuickDialogButton& single, bool isDefault) {
        for (QuickDialogButton* other : m_buttons) {
            if (other == &single) continue;
            if (isDefault) {
                other->clearDefault();
            } else {
                other->clearCancel();
            }
        }
    });
    // The order of adding counts: the first button gets the focus in ShowModal, and the first
    // match wins an access key.
    m_buttons.push_back(&added);
    m_parts.push_back({name, &added, item, true, std::move(button)});
    m_names.push_back(name);
    return added;
}

PictureBox& QuickDialogForm::AddPictureBox(const std::string& name, double left, double top, const Picture& picture,
                                           OLE_COLOR backColor)
{
    CheckNewPartName(name, m_names);
    CheckDialogPicture(picture);
    DialogColorOf(backColor);  // an untranslatable color fails before anything is made
    auto* item = new PictureItem(m_window->contentItem());
    auto box = std::make_unique<QuickDialogPicture>(name, picture, backColor, item);
    // The box takes the picture's own size, so the caller gives only a position.
    box->Move(left, top, picture.width, picture.height);
    PictureBox& added = *box;
    // Not driven: ShowModal leaves pictures out of the parts the driver can find by name.
    m_parts.push_back({name, &added, item, false, std::move(box)});
    m_names.push_back(name);
    return added;
}

// A slanting line, which the platform's forms do not have, is a band of its thickness turned
// about its start.
void QuickDialogForm::AddLine(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OLE_COLOR color,
                              int32_t thickness)
{
    CheckNewPartName(name, m_names);
    CheckDialogLine(x1, y1, x2, y2, thickness);
    auto* line = new PictureItem(m_window->contentItem());
    line->setBackground(DialogColorOf(color));
    if (const auto band = LineBand(QPoint(x1, y1), QPoint(x2, y2), thickness)) {
        line->setPosition(band->topLeft());
        line->setSize(band->size());
    } else {
        line->setPosition(QPointF(x1, y1));
        // From (10, 10) to (40, 50) with thickness 2 the band is hypot(30, 40) = 50 long and 2
        // high, turned by atan2(40, 30), about 53 degrees, clockwise as y runs downwards.
        line->setSize(QSizeF(std::hypot(x2 - x1, y2 - y1), thickness));
        // An item turns about its center by default, which would move the band's start away from
        // (x1, y1).
        line->setTransformOrigin(QQuickItem::TopLeft);
        line->setRotation(std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI);
    }
    // A line gets no entry in m_parts, as it has no widget, but its name is taken for later parts
    // too.
    m_names.push_back(name);
}

void QuickDialogForm::ShowModal()
{
    // When this declines, nothing is shown and ShowModal returns at once. The parts are collected
    // only afterwards.
    if (!PrepareShowing(m_window->isVisible(), m_isLoaded, m_isUnloaded, onLoad)) return;
    std::vector<QuickModalDriver::Part> driven;
    for (const Part& part : m_parts) {
        if (part.isDriven) driven.push_back({part.name, part.item, nullptr});
    }
    // The first button has the focus, as on the platform a form's first tab stop does.
    if (!m_buttons.empty() && m_buttons.front()->item()) m_buttons.front()->item()->forceActiveFocus(Qt::OtherFocusReason);
    // The driver lives on this stack frame, so whoever is handed it may use it only until
    // ShowModal returns.
    QuickModalDriver driver(*m_window, m_name, m_isMessageBox, std::move(driven));
    QuickDialogServices::runModal(*m_window, driver, m_services);
}

// Hiding the window is what ends the loop in runModal. The form and its parts stay as they are.
void QuickDialogForm::Close() { m_window->hide(); }

void QuickDialogForm::Unload()
{
    m_isUnloaded = true;
    // The handlers go before the window is hidden, so that none runs because of the hiding.
    detachAll();
    Close();
}

bool QuickDialogForm::IsShown() const { return m_window->isVisible(); }

void QuickDialogForm::pressCancel()
{
    // The first match is the only one, as the buttons clear each other's flag. Without a cancel
    // button nothing happens, though eventFilter still takes the key.
    const auto cancel = std::find_if(m_buttons.begin(), m_buttons.end(), [](const QuickDialogButton* b) { return b->IsCancel(); });
    if (cancel != m_buttons.end()) (*cancel)->click();
}

// Enter presses the focused button, else the default one.
void QuickDialogForm::pressDefault()
{
    for (QuickDialogButton* button : m_buttons) {
        // Returns even if the focused button cannot be pressed: Enter then does nothing and does
        // not fall through to the default button.
        if (button->HasFocus()) return button->click();
    }
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [](const QuickDialogButton* b) { return b->IsDefault(); });
    if (found != m_buttons.end()) (*found)->click();
}

bool QuickDialogForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window.get() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Enter on the keypad arrives with KeypadModifier set and would fail the NoModifier test
    // below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        pressCancel();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        pressDefault();
        return true;
    }
    // An access key clicks at once, so a key typed by a script has had its effect when the script goes on.
    if (modifiers == Qt::AltModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        // Qt's codes for Key_A to Key_Z are those of the capital letters, so Alt+S gives 'S' and
        // matches "&Save".
        const QChar letter(key->key());
        for (QuickDialogButton* button : m_buttons) {
            // A disabled or hidden button is passed over, so a later one with the same letter gets
            // the key; if there is none, the key goes on to the window.
            if (AccessKeyOf(button->caption()) == letter && button->isPressable()) {
                button->click();
                // Leaves the loop at once, as the handler that just ran may have changed the form.
                return true;
            }
        }
    }
    return false;
}

void QuickDialogForm::detachAll()
{
    // Runs from Unload and again from the destructor. Only handlers are dropped; the parts and
    // their items remain.
    onLoad = nullptr;
    for (Part& part : m_parts) {
        if (auto* label = dynamic_cast<QuickDialogLabel*>(part.widget)) label->detachHandlers();
        if (auto* button = dynamic_cast<QuickDialogButton*>(part.widget)) button->detachHandlers();
        if (auto* picture = dynamic_cast<QuickDialogPicture*>(part.widget)) picture->detachHandlers();
    }
}

QuickModalDriver::QuickModalDriver(QQuickWindow& window, std::string name, bool isMessageBox, std::vector<Part> parts)
    : NamedPartsDriver(std::move(name), isMessageBox, std::move(parts)), m_window(&window)
{
}

bool QuickModalDriver::IsOpen() const { return m_window && m_window->isVisible(); }

std::string QuickModalDriver::Caption() const { return m_window ? m_window->title().toStdString() : std::string(); }

bool QuickModalDriver::Press(const std::string& buttonName)
{
    auto* button = qobject_cast<QQuickItem*>(part(buttonName));
    // A label is among the driven parts too, but has no clicked() signal, so it is refused here.
    const bool isButton = button && button->metaObject()->indexOfSignal("clicked()") >= 0;
    if (!IsOpen() || !isButton || !button->isEnabled() || !button->isVisible()) return false;
    ClickButton(*button);
    // True says that the click was sent, not what its handler did.
    return true;
}

// The key goes where a typed key would: to the window, which hands it to its focused item after
// the form's own keys (Enter, Esc, the access keys) have had their turn.
bool QuickModalDriver::Key(const std::string& keyName)
{
    const auto stroke = KeyStrokeOf(keyName);
    if (!IsOpen() || !stroke) return false;
    // A copy on the stack: the press may close the form and destroy its window, and then no
    // release must be sent.
    const QPointer<QQuickWindow> window = m_window;
    QKeyEvent press(QEvent::KeyPress, stroke->key, stroke->modifiers, stroke->text);
    // sendEvent returns after the key has been handled, so its effect is there when Key returns.
    QCoreApplication::sendEvent(window, &press);
    if (window) {
        QKeyEvent release(QEvent::KeyRelease, stroke->key, stroke->modifiers, stroke->text);
        QCoreApplication::sendEvent(window, &release);
    }
    return true;
}

void QuickModalDriver::Close()
{
    // Hiding ends the modal loop just as the form's own Close does.
    if (IsOpen()) m_window->hide();
}

}  // namespace bv
