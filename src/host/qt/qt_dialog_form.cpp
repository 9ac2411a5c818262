/*
 * Builds a modal dialog from named parts and runs it. The methods that add a widget check the
 * name, make a child of the window and record it in m_parts, from which ShowModal makes the
 * driver's list and detachAll drops the handlers. Lines are no widgets: the window keeps and
 * paints them, though their names share m_names with the parts. Esc comes from the window through
 * onEscape and ends as a click on the cancel button.
 */
#include "host/qt/qt_dialog_form.h"

#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcutEvent>

#include <algorithm>
#include <cstdlib>

#include "host/qt/dialog_form_rules.h"
#include "host/qt/qt_dialog_services.h"
#include "host/qt/qt_picture_button.h"
#include "host/qt/qt_widget.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// palette() gives the widget's palette to read, so a changed copy has to be set back; the other
// roles keep their colors.
void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

class QtDialogLabel : public QtWidget<Label, QLabel> {
public:
    QtDialogLabel(std::string name, QWidget* parent) : QtWidget(std::move(name), StdFont::Create(), parent)
    {
        // A caption such as "<b>" shows as typed; left to itself, QLabel would guess whether a
        // text is rich.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetPaletteColor(*this, QPalette::WindowText, Qt::black);
    }

    std::string Caption() const override { return text().toStdString(); }
    void SetCaption(const std::string& caption) override { setText(QString::fromStdString(caption)); }
};

class QtDialogPicture : public QtWidget<PictureBox, QLabel> {
public:
    QtDialogPicture(std::string name, const Picture& picture, OLE_COLOR backColor, QWidget* parent)
        : QtWidget(std::move(name), StdFont::Create(), parent), m_picture(picture), m_backColor(backColor)
    {
        // Without this a child widget shows its parent's background, and the back color would not
        // be seen.
        setAutoFillBackground(true);
        SetPaletteColor(*this, QPalette::Window, DialogColorOf(backColor));
        setPixmap(QPixmap::fromImage(ImageOfPicture(picture)));
    }

    const Picture& GetPicture() const override { return m_picture; }
    OLE_COLOR BackColor() const override { return m_backColor; }

private:
    // A member and not a reference to the caller's picture, because GetPicture hands out a
    // reference that has to last as long as the widget.
    Picture m_picture;
    OLE_COLOR m_backColor;
};

}  // namespace

class QtDialogButton : public QtWidget<PushButton, QPushButton> {
public:
    QtDialogButton(std::string name, QWidget* parent) : QtWidget(std::move(name), StdFont::Create(), parent)
    {
        // A mouse click, the access key, Esc and a driver's Press all end in this signal, so the
        // handler has one way in.
        connect(this, &QPushButton::clicked, this, [this] { RaiseWidgetEvent(onClick); });
    }

    std::string Caption() const override { return text().toStdString(); }
    void SetCaption(const std::string& caption) override { setText(QString::fromStdString(caption)); }
    // Qt's dialog keeps a single default button itself.
    bool IsDefault() const override { return isDefault(); }
    void SetDefault(bool isDefault) override { setDefault(isDefault); }
    bool IsCancel() const override { return m_isCancel; }
    // The flag is set before the form's handler runs; that handler clears it on the other buttons.
    // Setting it to false tells nobody, and the form may then have no cancel button.
    void SetCancel(bool isCancel) override
    {
        m_isCancel = isCancel;
        if (isCancel && m_becameCancel) {
            m_becameCancel(*this);
        }
    }

    // Does not call the handler, so clearing the other buttons cannot start another round.
    void clearCancel() { m_isCancel = false; }
    void setBecameCancelHandler(std::function<void(QtDialogButton&)> handler) { m_becameCancel = std::move(handler); }

protected:
    // The access key clicks at once, as on the platform, not after Qt's animated press: a key
    // typed by a script has had its effect when the script goes on.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            // An access key shared by two buttons is ambiguous: it clicks neither here and goes on
            // to Qt, which only moves the focus.
            if (!shortcut->isAmbiguous() && shortcut->key() == this->shortcut() && isEnabled()) {
                click();
                return true;
            }
        }
        return QPushButton::event(event);
    }

private:
    bool m_isCancel{};
    std::function<void(QtDialogButton&)> m_becameCancel;
};

// The dialog window: draws the form's lines and gives Esc to the cancel button alone (a form
// without one ignores Esc, as the platform does).
class QtDialogForm::Window : public QDialog {
public:
    struct Line {
        QPoint from;
        QPoint to;
        QColor color;
        int thickness;
    };

    Window()
        : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    {
        setWindowModality(Qt::ApplicationModal);
        setAutoFillBackground(true);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        SetPaletteColor(*this, QPalette::Window, QColor(RedOf(face), GreenOf(face), BlueOf(face)));
    }

    std::vector<Line> lines;
    // Set by the form that owns the window. Esc is swallowed even while this is empty.
    std::function<void()> onEscape;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QDialog::paintEvent(event);
        QPainter painter(this);
        // Drawn in the order added, so where two lines cross the later one lies on top.
        for (const Line& line : lines) {
            DrawLine(painter, line);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // QDialog would answer a plain Esc with reject() and close the dialog, so the key stops
        // here. Other keys go on to QDialog, which clicks the default button on Enter.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            if (onEscape) {
                onEscape();
            }
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // A slanting line, which the platform's forms do not have, is drawn as Qt draws lines.
    static void DrawLine(QPainter& painter, const Line& line)
    {
        if (const auto band = LineBand(line.from, line.to, line.thickness)) {
            // A filled rectangle covers exactly its own pixels; a wide pen would run past both
            // ends, as Qt's default cap is square.
            painter.fillRect(*band, line.color);
        } else {
            painter.setPen(QPen(line.color, line.thickness));
            painter.drawLine(line.from, line.to);
        }
    }
};

QtDialogForm::QtDialogForm(std::string name, QPointer<QtDialogServices> services)
    : m_name(std::move(name)), m_services(std::move(services)), m_window(std::make_unique<Window>())
{
    m_window->setObjectName(QString::fromStdString(m_name));
    // The name is the title until SetCaption replaces it.
    m_window->setWindowTitle(QString::fromStdString(m_name));
    // The lambda holds this form's address, one reason why the form cannot be copied. It is stored
    // in the window, which the form owns.
    m_window->onEscape = [this] { pressCancel(); };
}

// The handlers belong to whoever built the form: none may run while its widgets go.
QtDialogForm::~QtDialogForm() { detachAll(); }

QDialog& QtDialogForm::dialog() { return *m_window; }

std::string QtDialogForm::Caption() const { return m_window->windowTitle().toStdString(); }

void QtDialogForm::SetCaption(const std::string& caption) { m_window->setWindowTitle(QString::fromStdString(caption)); }

void QtDialogForm::SetIcon(const Picture& icon)
{
    // Comes first so that a picture refused with an exception leaves the old icon in place.
    CheckDialogPicture(icon);
    m_window->setWindowIcon(QIcon(QPixmap::fromImage(ImageOfPicture(icon))));
}

void QtDialogForm::SetClientSize(int32_t width, int32_t height)
{
    CheckDialogClientSize(width, height);
    // A Qt window's size leaves out its frame, so these numbers are the client area itself, and
    // ClientWidth and ClientHeight read the same size back.
    m_window->setFixedSize(width, height);
}

int32_t QtDialogForm::ClientWidth() const { return m_window->width(); }

int32_t QtDialogForm::ClientHeight() const { return m_window->height(); }

// Records a widget that the window already owns. The lambda keeps the part's own type, since
// detachHandlers is not a method of QWidget. The plain pointers stay good because no method here
// removes a part before the window goes.
template <class QtPart>
void QtDialogForm::addPart(QtPart& part, bool isDriven)
{
    m_parts.push_back({part.Name(), &part, isDriven, [&part] { part.detachHandlers(); }});
    m_names.push_back(part.Name());
}

Label& QtDialogForm::AddLabel(const std::string& name, double left, double top, double width, double height,
                              const std::string& caption)
{
    CheckNewPartName(name, m_names);
    // If Move or SetCaption throws, the unique_ptr deletes the label, and a deleted Qt child
    // leaves its parent, so no half-made part stays in the window.
    auto label = std::make_unique<QtDialogLabel>(name, m_window.get());
    label->Move(left, top, width, height);
    label->SetCaption(caption);
    QtDialogLabel& added = *label.release();  // from here on the dialog owns it
    addPart(added, true);
    return added;
}

PushButton& QtDialogForm::AddPushButton(const std::string& name, double left, double top, double width,
                                        double height, const std::string& caption)
{
    CheckNewPartName(name, m_names);
    auto button = std::make_unique<QtDialogButton>(name, m_window.get());
    button->Move(left, top, width, height);
    button->SetCaption(caption);
    QtDialogButton& added = *button.release();
    // Keeps the cancel role to one button: with A as cancel, SetCancel(true) on B sets B's flag,
    // then this loop clears A's. It walks m_buttons as it is at that moment, so buttons added
    // later are covered too.
    added.setBecameCancelHandler([this](QtDialogButton& cancel) {
        for (QtDialogButton* other : m_buttons) {
            if (other != &cancel) {
                other->clearCancel();
            }
        }
    });
    m_buttons.push_back(&added);
    addPart(added, true);
    return added;
}

PictureBox& QtDialogForm::AddPictureBox(const std::string& name, double left, double top, const Picture& picture,
                                        OLE_COLOR backColor)
{
    CheckNewPartName(name, m_names);
    CheckDialogPicture(picture);
    DialogColorOf(backColor);  // an untranslatable color fails before anything is made
    auto box = std::make_unique<QtDialogPicture>(name, picture, backColor, m_window.get());
    // The box takes the picture's own size; the caller chooses only the position.
    box->Move(left, top, picture.width, picture.height);
    QtDialogPicture& added = *box.release();
    // Not driven: a picture has no text to read and cannot be pressed, so a driver does not list
    // its name.
    addPart(added, false);
    return added;
}

void QtDialogForm::AddLine(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OLE_COLOR color,
                           int32_t thickness)
{
    CheckNewPartName(name, m_names);
    CheckDialogLine(x1, y1, x2, y2, thickness);
    // The color is translated while the entry is being built, so one that fails leaves neither a
    // line nor a name behind.
    m_window->lines.push_back({QPoint(x1, y1), QPoint(x2, y2), DialogColorOf(color), thickness});
    m_names.push_back(name);
    m_window->update();
}

void QtDialogForm::ShowModal()
{
    if (!PrepareShowing(m_window->isVisible(), m_isLoaded, m_isUnloaded, onLoad)) {
        return;
    }
    // Made after PrepareShowing, which is given onLoad, so parts a load handler adds there are
    // included. A part added once the dialog is up is not, as the driver keeps its own list.
    std::vector<QtModalDriver::Part> driven;
    for (const Part& part : m_parts) {
        if (part.isDriven) {
            // Without a text function the driver reads the widget's "text" property, and so sees a
            // caption changed while the dialog is open.
            driven.push_back({part.name, part.qt, nullptr});
        }
    }
    // Lives until the modal loop ends; an observer must not keep a reference to it beyond that.
    QtModalDriver driver(*m_window, m_name, false, std::move(driven));
    QtDialogServices::runModal(*m_window, driver, m_services);
}

// done() hides the dialog and ends its loop, so the waiting ShowModal returns. The widgets stay,
// and captions can still be read. The result code is not used: runModal ignores what exec()
// returns.
void QtDialogForm::Close()
{
    if (m_window->isVisible()) {
        m_window->done(QDialog::Accepted);
    }
}

void QtDialogForm::Unload()
{
    m_isUnloaded = true;
    // Before closing, so that closing the window runs none of the builder's handlers.
    detachAll();
    Close();
}

bool QtDialogForm::IsShown() const { return m_window->isVisible(); }

void QtDialogForm::pressCancel()
{
    const auto cancel = std::find_if(m_buttons.begin(), m_buttons.end(),
                                     [](const QtDialogButton* button) { return button->IsCancel(); });
    // isHidden() asks about the button's own state, not whether the window is showing. A disabled
    // or hidden cancel button leaves Esc without effect.
    if (cancel != m_buttons.end() && (*cancel)->isEnabled() && !(*cancel)->isHidden()) {
        (*cancel)->click();
    }
}

// Clears the builder's handlers only; the form's own link between the cancel buttons stays. The
// destructor calls it while the widgets still exist, since m_parts holds plain references to them.
void QtDialogForm::detachAll()
{
    onLoad = nullptr;
    for (Part& part : m_parts) {
        part.detachHandlers();
    }
}

}  // namespace bv
