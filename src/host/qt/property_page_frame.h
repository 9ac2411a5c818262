// The container's property-page frame: a dialog titled "<control name> Properties" with a tab for
// each page the first selected object offers (ISpecifyPropertyPages), in its order. A page class
// of the object's library is created through that library's class objects and sited on a page
// area of its own; the standard font and color pages are the frame's. OK applies and closes,
// Cancel closes without applying, Apply applies and is enabled while any page has something to
// apply. A page that fails to apply keeps the frame open and its error is shown.
#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

#include "host/held_interface.h"
#include "host/property_page.h"
#include "host/qt/page_site.h"
#include "platform/export.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace bv {

class StandardPage;

class BV_EXPORT PropertyPageFrame : public QDialog {
public:
    using ClassObjectGetter = QtPageSite::ClassObjectGetter;

    // `objects`: the selected objects, index 0 first; the frame holds a reference on each.
    PropertyPageFrame(const std::string& controlName, const std::vector<IDispatch*>& objects,
                      const DateServices& dates, QWidget* parent = nullptr,
                      ClassObjectGetter getClassObject = &DllGetClassObject);
    ~PropertyPageFrame() override;
    PropertyPageFrame(const PropertyPageFrame&) = delete;
    PropertyPageFrame& operator=(const PropertyPageFrame&) = delete;

    // Applies every page that has something to apply, in tab order; false at the first failure.
    bool applyPages();
    bool isDirty() const;

    QTabWidget& tabs() const { return *m_tabs; }
    QPushButton& okButton() const { return *m_ok; }
    QPushButton& cancelButton() const { return *m_cancel; }
    QPushButton& applyButton() const { return *m_apply; }
    // What the last failure was, empty while none was shown.
    QString errorText() const;

    // The parts of tab `index`: the site and the page of an object's page, or a standard page;
    // nullptr for what the tab is not.
    QtPageSite* pageSite(int index) const;
    IPropertyPage* propertyPage(int index) const;
    StandardPage* standardPage(int index) const;

private:
    struct Page {
        QtPageSite* site = nullptr;   // an object's page, with the page sited on it
        HeldInterface<IPropertyPage> page;
        StandardPage* standard = nullptr;
    };

    void addPages(ClassObjectGetter getClassObject, const DateServices& dates);
    void addObjectPage(const CLSID& clsid, ClassObjectGetter getClassObject, const DateServices& dates);
    void addStandardPage(StandardPage* page);
    void updateApplyButton();
    void showError(const QString& where, HRESULT hr, const ExcepInfo& error);
    void closePages();

    std::vector<HeldInterface<IDispatch>> m_objects;  // the selection, none of them null
    std::vector<Page> m_pages;  // parallel to the tabs
    QTabWidget* m_tabs;
    QLabel* m_error;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};

}  // namespace bv
