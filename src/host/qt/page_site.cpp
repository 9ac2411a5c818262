/*
 * Puts the parts of one property page on screen as Qt widgets. Each Add call checks the name and
 * the designed place, creates the widget, lists it in m_parts or m_nested, and then has fitParts
 * lay out the whole page again. Designed places are what the checks and the fit start from, while
 * the fitted ones go only into Qt geometry. The two lists also serve the lookups by name and the
 * teardown, which silences handlers, deletes the nested forms and lets go of the selection before
 * Qt deletes the remaining widgets.
 */
#include "host/qt/page_site.h"

#include <QGroupBox>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/qt_check_box.h"
#include "host/qt/qt_drop_down_list.h"
#include "host/qt/qt_frame.h"
#include "host/qt/page_layout.h"
#include "host/qt/qt_page_label.h"
#include "host/qt/sited_object.h"
#include "platform/automation_error.h"

namespace bv {

namespace {

constexpr int32_t kMaxPageSide = 4096;

// Rounds by the current rounding mode, by default to the nearest whole with halves going to the
// even one: 2.5 gives 2 and 3.5 gives 4.
int Pixels(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

QtPageSite::QtPageSite(int32_t width, int32_t height, const DateServices& dates, ClassObjectGetter getClassObject,
                       QWidget* parent)
    : QWidget(parent), m_width(width), m_height(height), m_dates(dates), m_getClassObject(getClassObject)
{
    if (width < 1 || height < 1 || width > kMaxPageSide || height > kMaxPageSide || getClassObject == nullptr) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    setFixedSize(width, height);
}

QtPageSite::~QtPageSite()
{
    // Nothing of a page may run once its site is going, not even focus events of deleted widgets.
    for (Part& part : m_parts) {
        part.detachHandlers();
    }
    // The nested controls go while their frames are still there.
    for (Nested& nested : m_nested) {
        // Deleting a form takes it out of its Qt parent's children, so the parent does not delete
        // it a second time.
        delete nested.form;
    }
    // Left to the member's own destructor, a last Release could call back while m_selection is
    // being destroyed.
    releaseSelection();
}

void QtPageSite::setSelection(const std::vector<IDispatch*>& objects)
{
    // The new references are taken before the old ones are dropped, so an object in both
    // selections never falls to zero in between.
    std::vector<HeldInterface<IDispatch>> taken = RetainAll(objects);
    releaseSelection();
    m_selection = std::move(taken);
}

void QtPageSite::releaseSelection()
{
    // Released once the site no longer lists them: a last Release may call back.
    const std::vector<HeldInterface<IDispatch>> leaving = std::exchange(m_selection, {});
}

Widget* QtPageSite::widget(const std::string& name) const
{
    const auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& part) { return part.name == name; });
    return found == m_parts.end() ? nullptr : found->widget;
}

QWidget* QtPageSite::qtWidget(const std::string& name) const
{
    const auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& part) { return part.name == name; });
    if (found != m_parts.end()) return found->qt;
    // A nested control answers with the form it stands on, not with the control itself; widget()
    // does not know nested controls at all.
    const auto nested =
        std::find_if(m_nested.begin(), m_nested.end(), [&](const Nested& item) { return item.name == name; });
    return nested == m_nested.end() ? nullptr : nested->form;
}

ControlHost* QtPageSite::nestedControl(const std::string& name) const
{
    const auto found =
        std::find_if(m_nested.begin(), m_nested.end(), [&](const Nested& item) { return item.name == name; });
    return found == m_nested.end() ? nullptr : found->form->control(name);
}

void QtPageSite::checkNewName(const std::string& name) const
{
    // qtWidget searches both lists, so a name is unique across plain parts and nested controls
    // together.
    if (name.empty() || qtWidget(name) != nullptr) RaisePlatformError(kErrInvalidCall);
}

QWidget& QtPageSite::placeIn(Frame* frame, double left, double top, double width, double height)
{
    QWidget* parent = this;
    double parentWidth = m_width;
    double parentHeight = m_height;
    if (frame != nullptr) {
        // The frame is looked up by address before it is used, so a pointer that is not one of
        // this site's parts is refused without being read.
        const auto found =
            std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& part) { return part.widget == frame; });
        if (found == m_parts.end()) RaisePlatformError(kErrInvalidPropertyValue);
        parent = found->qt;
        // These are the frame's designed measures, not its grown ones: in a frame designed 100
        // wide, left 60 with width 40 fits and width 41 does not, however wide the frame is shown.
        parentWidth = frame->Width();
        parentHeight = frame->Height();
    }
    // Written so that a NaN fails every comparison and so the check.
    const bool fits = left >= 0 && top >= 0 && width >= 0 && height >= 0 && left + width <= parentWidth &&
                      top + height <= parentHeight;
    if (!fits) RaisePlatformError(kErrInvalidPropertyValue);
    return *parent;
}

template <class QtPart>
QtPart& QtPageSite::addPart(const std::string& name, Frame* frame, double left, double top, double width,
                            double height)
{
    checkNewName(name);
    QWidget& parent = placeIn(frame, left, top, width, height);
    // Held by the unique_ptr until it is placed, so a throwing Move leaves neither a widget nor an
    // entry behind.
    auto created = std::make_unique<QtPart>(name, StdFont::Create(), &parent);
    created->Move(left, top, width, height);
    QtPart& part = *created.release();  // from here on its Qt parent owns it
    // The same object is listed under both its bases. The lambda keeps the concrete type, whose
    // detachHandlers the destructor calls.
    m_parts.push_back({name, &part, &part, [&part] { part.detachHandlers(); }});
    // A label names the field placed next in its frame, as a dialog's label names the control
    // after it: screen readers read the field by it.
    if constexpr (std::is_same_v<QtPart, QtPageLabel>) {
        // Of two labels in a row only the second stays waiting; the first gets no buddy.
        m_unattachedLabel = &part;
    } else {
        // A part in another frame does not become the buddy, but it still ends the label's wait.
        if (m_unattachedLabel && m_unattachedLabel->parentWidget() == &parent) m_unattachedLabel->setBuddy(&part);
        m_unattachedLabel = nullptr;
    }
    return part;
}

Frame& QtPageSite::AddFrame(const std::string& name, double left, double top, double width, double height,
                            const std::string& caption)
{
    QtFrame& frame = addPart<QtFrame>(name, nullptr, left, top, width, height);
    // The caption is set before fitting, so that the fit measures the widget with its text in
    // place.
    frame.SetCaption(caption);
    fitParts();
    return frame;
}

CheckBox& QtPageSite::AddCheckBox(const std::string& name, Frame* frame, double left, double top, double width,
                                  double height, const std::string& caption)
{
    QtCheckBox& box = addPart<QtCheckBox>(name, frame, left, top, width, height);
    box.SetCaption(caption);
    fitParts();
    return box;
}

Label& QtPageSite::AddLabel(const std::string& name, Frame* frame, double left, double top,
                            const std::string& caption)
{
    // A label has no designed size; zero passes the place check, and the fit then widens it to its
    // size hint.
    QtPageLabel& label = addPart<QtPageLabel>(name, frame, left, top, 0, 0);
    label.SetCaption(caption);
    fitParts();
    return label;
}

DropDownList& QtPageSite::AddDropDownList(const std::string& name, Frame* frame, double left, double top,
                                          double width, double height)
{
    QtDropDownList& list = addPart<QtDropDownList>(name, frame, left, top, width, height);
    fitParts();
    return list;
}

IDispatch* QtPageSite::AddControl(const std::string& name, const CLSID& clsid, Frame* frame, double left, double top,
                                  double width, double height, PropertyBag& saved)
{
    checkNewName(name);
    QWidget& parent = placeIn(frame, left, top, width, height);
    auto form = std::make_unique<FormWindow>(&parent);
    form->setObjectName(QString::fromStdString(name + "Form"));
    form->dates() = m_dates;
    form->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
    ControlHost& host = form->addControl(name, SitedObject::Factory(clsid, m_getClassObject), Pixels(width),
                                         Pixels(height), 0, 0, &saved);
    IDispatch* dispatch = SitedObject::Of(host.control())->Dispatch();
    form->show();
    // The designed place is kept here because fitParts overwrites the form's geometry. If a fit
    // read that back, a form once moved over by 12 pixels would move by 12 more at each later one.
    m_nested.push_back({name, form.release(), QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height))});
    fitParts();
    return dispatch;
}

void QtPageSite::fitParts()
{
    // Every fit starts again from the designed places, so repeating it changes nothing.
    std::vector<PagePart> layout;
    std::vector<QWidget*> shown;  // the widget of each entry of `layout`
    // Finds a widget's frame among the entries already made; a part on the page has the site as
    // its parent, which is never listed, and gets -1. This needs frames to come before their
    // parts, as they do: a part can only name an existing frame, and nested forms follow all of
    // m_parts.
    const auto frameOf = [&](const QWidget* widget) {
        const auto found = std::find(shown.begin(), shown.end(), widget->parentWidget());
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    };
    for (const Part& part : m_parts) {
        PagePart place;
        place.designed = QRect(Pixels(part.widget->Left()), Pixels(part.widget->Top()), Pixels(part.widget->Width()),
                               Pixels(part.widget->Height()));
        place.frame = frameOf(part.qt);
        if (const auto* frame = qobject_cast<const QGroupBox*>(part.qt)) {
            const QRect inside = frame->contentsRect();
            place.isFrame = true;
            // QRect::right() is the last pixel inside, hence the extra 1: in a frame 100 wide
            // whose contents start at 3 and are 94 wide, right() is 96 and the margin 100 - 96 - 1
            // = 3.
            place.contents = QMargins(inside.left(), inside.top(), frame->width() - inside.right() - 1,
                                      frame->height() - inside.bottom() - 1);
        } else {
            place.least = part.qt->sizeHint();
        }
        layout.push_back(place);
        shown.push_back(part.qt);
    }
    for (const Nested& nested : m_nested) {
        // No least size is given, so a nested form keeps its designed size and is only moved.
        PagePart place;
        place.designed = nested.designed;
        place.frame = frameOf(nested.form);
        layout.push_back(place);
        shown.push_back(nested.form);
    }
    // Grown from the designed area, not from the current size: on a page 300 wide, a part whose
    // right edge moves from 289 to 301 makes it 312.
    setFixedSize(FitPage(layout, QSize(m_width, m_height)));
    for (size_t i = 0; i < layout.size(); ++i) {
        shown[i]->setGeometry(layout[i].fitted);
    }
}

void QtPageSite::SetDirty(bool isDirty)
{
    const bool isChange = isDirty != m_isDirty;
    // Stored before the callback runs, so a listener that asks isDirty() gets the new value.
    m_isDirty = isDirty;
    if (isChange && onDirtyChanged) onDirtyChanged(isDirty);
}

void QtPageSite::ReportError(HRESULT hr, const ExcepInfo& error)
{
    if (onError) onError(hr, error);
}

}  // namespace bv
