// The container's side of one property page: a widget of the page area's size (grown where our
// fonts need more room than the designed places give, page_layout.h) that is the page's site. Its frames are group boxes, its check boxes and lists the container's own
// QtCheckBox and QtDropDownList, and a nested calendar is a control of the library sited on a
// small form of its own inside its frame, as any control is sited.
#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/held_interface.h"
#include "host/property_page.h"
#include "host/qt/sited_object.h"
#include "platform/export.h"
#include "platform/std_font.h"

namespace bv {

class ControlHost;
class FormWindow;

class BV_EXPORT QtPageSite : public QWidget, public PropertyPageSite {
public:
    // Where the classes of nested controls come from: the library's export, or that of a library
    // the host loaded itself.
    using ClassObjectGetter = SitedObject::ClassObjectGetter;

    // A page area outside 1..4096 pixels is error 380.
    QtPageSite(int32_t width, int32_t height, const DateServices& dates,
               ClassObjectGetter getClassObject = &DllGetClassObject, QWidget* parent = nullptr);
    ~QtPageSite() override;
    QtPageSite(const QtPageSite&) = delete;
    QtPageSite& operator=(const QtPageSite&) = delete;

    // The selection the page reads and applies to; a reference on each object is held here
    // until the next call.
    void setSelection(const std::vector<IDispatch*>& objects);

    bool isDirty() const { return m_isDirty; }
    // Told of every change of the page's changed flag, and of failures the page reports.
    std::function<void(bool isDirty)> onDirtyChanged;
    std::function<void(HRESULT hr, const ExcepInfo& error)> onError;

    // Parts by name; nullptr for an unknown name.
    Widget* widget(const std::string& name) const;
    QWidget* qtWidget(const std::string& name) const;
    ControlHost* nestedControl(const std::string& name) const;

    // PropertyPageSite.
    int32_t AreaWidth() const override { return m_width; }
    int32_t AreaHeight() const override { return m_height; }
    Frame& AddFrame(const std::string& name, double left, double top, double width, double height,
                    const std::string& caption) override;
    CheckBox& AddCheckBox(const std::string& name, Frame* frame, double left, double top, double width,
                          double height, const std::string& caption) override;
    Label& AddLabel(const std::string& name, Frame* frame, double left, double top, const std::string& caption) override;
    DropDownList& AddDropDownList(const std::string& name, Frame* frame, double left, double top, double width,
                                  double height) override;
    IDispatch* AddControl(const std::string& name, const CLSID& clsid, Frame* frame, double left, double top,
                          double width, double height, PropertyBag& saved) override;
    void SetDirty(bool isDirty) override;
    std::vector<IDispatch*> SelectedObjects() override { return Borrowed(m_selection); }
    void ReportError(HRESULT hr, const ExcepInfo& error) override;
    DateServices& Dates() override { return m_dates; }

private:
    struct Part {
        std::string name;
        Widget* widget;
        QWidget* qt;
        std::function<void()> detachHandlers;
    };
    struct Nested {
        std::string name;
        FormWindow* form;  // a child of its frame, deleted before the frames go
        QRect designed;
    };

    void checkNewName(const std::string& name) const;
    // The Qt parent of a widget in `frame` (nullptr: the page), once the place is checked to fit.
    QWidget& placeIn(Frame* frame, double left, double top, double width, double height);
    template <class QtPart>
    QtPart& addPart(const std::string& name, Frame* frame, double left, double top, double width, double height);
    void releaseSelection();
    // Shows the parts fitted to our fonts from their designed places (page_layout.h), and the
    // page area as large as they need.
    void fitParts();

    int32_t m_width;
    int32_t m_height;
    DateServices m_dates;
    ClassObjectGetter m_getClassObject;
    std::vector<Part> m_parts;
    std::vector<Nested> m_nested;
    std::vector<HeldInterface<IDispatch>> m_selection;
    bool m_isDirty{};
    QLabel* m_unattachedLabel{};  // the label last placed, until a part follows it
};

}  // namespace bv
