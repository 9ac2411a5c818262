// The property-page contract between a host's property-page frame and a page. The host gives the
// page a site (its page area, where the page builds its widgets), tells it which objects are
// selected and asks it to apply its edits; the page tells the host through the site whether it
// has something to apply. Objects say which pages they offer through ISpecifyPropertyPages.
//
// Order of a page's life: GetPageInfo, SetPageSite(site), SetObjects (again whenever the
// selection changes), Apply as often as the user applies, SetPageSite(nullptr), Release; the
// host destroys the site only after the page has left it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/control_site.h"
#include "host/date_services.h"
#include "host/dialog_services.h"
#include "host/widgets.h"

namespace bv {

// Fixed for good, like the library's own identifiers. The standard font and color pages are
// the host's: an object names them in its page list and the frame provides them.
inline constexpr IID IID_IPropertyPage = {0x7D6C5CF2, 0x4451, 0x41C4, {0xAD, 0xE7, 0x6D, 0xAE, 0x9B, 0x0A, 0x88, 0x4B}};
inline constexpr IID IID_ISpecifyPropertyPages = {0x59BDEC15, 0x77E4, 0x4341, {0x99, 0x4D, 0x52, 0x23, 0x9C, 0x51, 0xA3, 0xCB}};
inline constexpr CLSID CLSID_StandardFontPage = {0xF9E0FE8F, 0x3D66, 0x4DA1, {0xA7, 0xB6, 0x72, 0x61, 0xE2, 0xA2, 0x61, 0xE8}};
inline constexpr CLSID CLSID_StandardColorPage = {0x4A2BBE58, 0x8C14, 0x44D2, {0x88, 0x5F, 0x11, 0xCA, 0xBD, 0x60, 0xFD, 0x75}};

// A captioned frame; the widgets placed in it take its top-left corner as their origin.
class Frame : public Widget {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

// What a page asks of the host that shows it. Widgets are placed in pixels relative to their
// frame, or to the page area when the frame is nullptr. A widget that does not fit inside its
// frame or the page area, or a frame of another site, is error 380; a name already used on the
// page is error 5. The widgets belong to the site and live as long as it does.
class PropertyPageSite {
public:
    virtual ~PropertyPageSite() = default;

    // The page area, as large as the page asked for in its PropertyPageInfo.
    virtual int32_t AreaWidth() const = 0;
    virtual int32_t AreaHeight() const = 0;

    virtual Frame& AddFrame(const std::string& name, double left, double top, double width, double height,
                            const std::string& caption) = 0;
    virtual CheckBox& AddCheckBox(const std::string& name, Frame* frame, double left, double top, double width,
                                  double height, const std::string& caption) = 0;
    // A one-line label exactly as large as its text; only its top-left corner has to fit.
    virtual Label& AddLabel(const std::string& name, Frame* frame, double left, double top,
                            const std::string& caption) = 0;
    // A list without selection; its entries can carry item data.
    virtual DropDownList& AddDropDownList(const std::string& name, Frame* frame, double left, double top,
                                          double width, double height) = 0;
    // A control of the class `clsid`, from the page's own library, sited on the page and restored
    // from `saved` through ReadProperties, as a saved instance is. The pointer is the site's:
    // valid, without a reference of the caller's, while the site lives. Failure to create or
    // site it is an AutomationError.
    virtual IDispatch* AddControl(const std::string& name, const CLSID& clsid, Frame* frame, double left, double top,
                                  double width, double height, PropertyBag& saved) = 0;

    // The page's changed flag: true when the page has something to apply.
    virtual void SetDirty(bool isDirty) = 0;
    // The objects the host last passed to SetObjects, index 0 first, without references of the
    // caller's; valid until the host's next SetObjects.
    virtual std::vector<IDispatch*> SelectedObjects() = 0;
    // A failure of a widget event that the user caused, which has no callback to return it from.
    virtual void ReportError(HRESULT hr, const ExcepInfo& error) = 0;
    // Dates and the locale's names, as the host's controls see them.
    virtual DateServices& Dates() = 0;
};

// What a page tells the host before it is sited.
struct PropertyPageInfo {
    std::string title;   // the tab caption
    int32_t width = 0;   // the page area it needs, in pixels
    int32_t height = 0;
};

class IPropertyPage : public IUnknown {
public:
    virtual HRESULT GetPageInfo(PropertyPageInfo* info) = 0;
    // Builds the page's widgets on the site. nullptr takes the page off its site (its widget
    // events no longer reach it); a second site while one is held is E_UNEXPECTED.
    virtual HRESULT SetPageSite(PropertyPageSite* site) = 0;
    // When the page is shown and whenever the selection changes: loads the first object.
    virtual HRESULT SetObjects(uint32_t count, IDispatch* const* objects) = 0;
    // Writes the page's edits to the site's selection.
    virtual HRESULT Apply() = 0;
    // S_OK when there is something to apply, S_FALSE when not.
    virtual HRESULT IsPageDirty() = 0;
    // The error of the last call or widget event that failed (S_FALSE and nothing when none did).
    virtual HRESULT GetErrorInfo(ExcepInfo* error) = 0;

protected:
    ~IPropertyPage() = default;
};

// An object's list of pages, in the order a frame shows them.
class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(std::vector<CLSID>* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

// Answers IID_ISpecifyPropertyPages for `outer`: a small object of its own that names `pages`,
// keeps `outer` alive and hands every other interface back to it.
HRESULT OfferPropertyPages(IUnknown& outer, std::vector<CLSID> pages, void** object);

}  // namespace bv
