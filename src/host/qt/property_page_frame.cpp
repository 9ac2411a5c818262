/*
 * A dialog that shows the property pages named by the first object as tabs and applies their
 * changes. The constructor retains the objects and builds the widgets, then adds a tab for each
 * page that can be made: a standard page, or a page object sited on a QtPageSite. Entries of
 * m_pages and tabs are added in pairs, so one index serves both. Pages report changes through
 * callbacks that refresh the Apply button, and OK and Apply share applyPages. The destructor takes
 * the pages off their sites while the members they use still exist.
 */
#include "host/qt/property_page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

#include "host/qt/color_page.h"
#include "host/qt/font_page.h"
#include "host/qt/standard_page.h"
#include "platform/automation_error.h"

namespace bv {

namespace {

// The pages of the first object; none when it names none.
std::vector<CLSID> PagesOf(IDispatch* object)
{
    if (object == nullptr) return {};
    const auto specify = QueryHeld<ISpecifyPropertyPages>(*object, IID_ISpecifyPropertyPages);
    std::vector<CLSID> pages;
    // A failed GetPages may have filled part of the list, which is dropped; the dialog then has no
    // tabs.
    if (!specify || Failed(specify->GetPages(&pages))) pages.clear();
    return pages;
}

ExcepInfo ErrorOf(HRESULT hr, const std::string& description) { return ExcepInfo{hr, kPlatformSource, description}; }

}  // namespace

PropertyPageFrame::PropertyPageFrame(const std::string& controlName, const std::vector<IDispatch*>& objects,
                                     const DateServices& dates, QWidget* parent, ClassObjectGetter getClassObject)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_error(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_apply(new QPushButton(QStringLiteral("Apply"), this))
{
    for (IDispatch* object : objects) {
        // Null entries are skipped, so m_objects[0] is the first real object: from {null, A} it is
        // A.
        if (object != nullptr) m_objects.push_back(Retain(object));
    }
    setWindowTitle(QString::fromStdString(controlName) + QStringLiteral(" Properties"));
    m_tabs->setObjectName("tabs");
    m_error->setObjectName("lblError");
    m_error->setWordWrap(true);
    m_error->hide();
    m_ok->setObjectName("btnOK");
    m_cancel->setObjectName("btnCancel");
    m_apply->setObjectName("btnApply");
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        // OK closes the dialog only when every changed page was applied; after a failure it stays
        // open with the error showing.
        if (applyPages()) accept();
    });
    // Cancel takes nothing back: what an earlier Apply wrote stays.
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { applyPages(); });

    // Comes after the error label and the Apply button are set up, because a page may report an
    // error or a change while it loads.
    addPages(getClassObject, dates);
    updateApplyButton();
}

PropertyPageFrame::~PropertyPageFrame()
{
    // Not left to Qt's deletion of child widgets, which runs only after m_pages and m_objects are
    // gone.
    closePages();
}

void PropertyPageFrame::addPages(ClassObjectGetter getClassObject, const DateServices& dates)
{
    for (const CLSID& clsid : PagesOf(m_objects.empty() ? nullptr : m_objects[0].get())) {
        if (clsid == CLSID_StandardFontPage) {
            addStandardPage(new FontPage);
        } else if (clsid == CLSID_StandardColorPage) {
            addStandardPage(new ColorPage);
        } else {
            addObjectPage(clsid, getClassObject, dates);
        }
    }
}

// The page's class object, its page, the page info, a site of that size, then the selection.
void PropertyPageFrame::addObjectPage(const CLSID& clsid, ClassObjectGetter getClassObject, const DateServices& dates)
{
    const QString where = QString::fromStdString(GuidToString(clsid));
    void* factoryObject = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, &factoryObject);
    const HeldInterface<IClassFactory> factory(Succeeded(hr) ? static_cast<IClassFactory*>(factoryObject) : nullptr);
    if (!factory) {
        showError(where, hr, ErrorOf(hr, "The page's class is not available."));
        return;
    }
    void* pageObject = nullptr;
    hr = factory->CreateInstance(nullptr, IID_IPropertyPage, &pageObject);
    HeldInterface<IPropertyPage> page(Succeeded(hr) ? static_cast<IPropertyPage*>(pageObject) : nullptr);
    if (!page) {
        showError(where, hr, ErrorOf(hr, "The page could not be created."));
        return;
    }
    PropertyPageInfo info;
    QtPageSite* site = nullptr;
    auto* holder = new QWidget;
    try {
        hr = page->GetPageInfo(&info);
        // The site's constructor raises an error for an area out of range; caught below, it costs
        // this one page and not the whole dialog.
        if (Succeeded(hr)) site = new QtPageSite(info.width, info.height, dates, getClassObject, holder);
    } catch (const AutomationError&) {
        hr = E_INVALIDARG;
    }
    if (site == nullptr) {
        // The holder has no parent until it becomes a tab, so nothing else would delete it.
        delete holder;
        showError(where, hr, ErrorOf(hr, "The page asked for no page area it can have."));
        return;
    }
    site->setObjectName("pageSite");
    // Selection and callbacks are in place before SetPageSite, during which the page may already
    // ask for objects, set its changed flag or report errors.
    site->setSelection(Borrowed(m_objects));
    site->onDirtyChanged = [this](bool) { updateApplyButton(); };
    const QString title = QString::fromStdString(info.title);
    site->onError = [this, title](HRESULT failed, const ExcepInfo& error) { showError(title, failed, error); };
    // Taken before the pointer is moved into m_pages; the page object itself stays where it is, so
    // the reference holds even if the vector reallocates.
    IPropertyPage& sited = *page;
    m_pages.push_back(Page{site, std::move(page), nullptr});
    m_tabs->addTab(holder, title);
    // A page that fails to load stays, showing what it has; its error says why.
    hr = sited.SetPageSite(site);
    // A page that could not be sited is given no objects, and hr keeps the siting error.
    if (Succeeded(hr)) {
        std::vector<IDispatch*> selection = Borrowed(m_objects);
        hr = sited.SetObjects(uint32_t(selection.size()), selection.data());
    }
    // The site has grown where the page's parts needed more room than designed.
    holder->setMinimumSize(site->size());
    if (Failed(hr)) {
        ExcepInfo error;
        sited.GetErrorInfo(&error);
        showError(title, hr, error);
    }
}

void PropertyPageFrame::addStandardPage(StandardPage* page)
{
    page->onDirtyChanged = [this](bool) { updateApplyButton(); };
    // Listed before it loads, since a change reported during load makes isDirty walk m_pages.
    m_pages.push_back(Page{nullptr, {}, page});
    m_tabs->addTab(page, page->title());
    // Without an object the page stays as created, and applyPages skips it.
    if (m_objects.empty()) return;
    ExcepInfo error;
    const HRESULT hr = page->load(*m_objects[0], &error);
    if (Failed(hr)) showError(page->title(), hr, error);
}

bool PropertyPageFrame::isDirty() const
{
    for (const Page& page : m_pages) {
        // Compared with S_OK and not tested by Succeeded, because an unchanged page answers
        // S_FALSE, which is a success code too.
        if (page.page != nullptr && page.page->IsPageDirty() == S_OK) return true;
        if (page.standard != nullptr && page.standard->isDirty()) return true;
    }
    return false;
}

bool PropertyPageFrame::applyPages()
{
    m_error->clear();
    m_error->hide();
    // Pages are applied in tab order up to the first failure, and nothing is rolled back: if the
    // second of three changed pages fails, the first stays applied and the third is not tried.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const Page& page = m_pages[i];
        HRESULT hr = S_OK;
        ExcepInfo error;
        if (page.page != nullptr && page.page->IsPageDirty() == S_OK) {
            hr = page.page->Apply();
            if (Failed(hr)) page.page->GetErrorInfo(&error);
        } else if (page.standard != nullptr && page.standard->isDirty() && !m_objects.empty()) {
            hr = page.standard->apply(*m_objects[0], &error);
        }
        if (Failed(hr)) {
            m_tabs->setCurrentIndex(int(i));
            showError(m_tabs->tabText(int(i)), hr, error);
            updateApplyButton();
            return false;
        }
    }
    updateApplyButton();
    return true;
}

void PropertyPageFrame::updateApplyButton() { m_apply->setEnabled(isDirty()); }

void PropertyPageFrame::showError(const QString& where, HRESULT hr, const ExcepInfo& error)
{
    // As an unsigned number a failure code prints as its eight hex digits: E_INVALIDARG shows as
    // 0x80070057.
    const QString code = QStringLiteral("0x") + QString::number(uint32_t(hr), 16).toUpper().rightJustified(8, '0');
    const QString what = error.description.empty() ? QStringLiteral("Failed") : QString::fromStdString(error.description);
    m_error->setText(where + QStringLiteral(": ") + what + QStringLiteral(" (") + code + QStringLiteral(")"));
    m_error->show();
}

QString PropertyPageFrame::errorText() const { return m_error->text(); }

QtPageSite* PropertyPageFrame::pageSite(int index) const
{
    // Null also for a valid index when the tab is a standard page, which has no site.
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)].site : nullptr;
}

IPropertyPage* PropertyPageFrame::propertyPage(int index) const
{
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)].page.get() : nullptr;
}

StandardPage* PropertyPageFrame::standardPage(int index) const
{
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)].standard : nullptr;
}

// Pages leave their sites before the sites go, and the sites before the selection is released.
void PropertyPageFrame::closePages()
{
    for (Page& page : m_pages) {
        if (page.page) {
            page.page->SetPageSite(nullptr);
            page.page.reset();
        }
        if (page.site != nullptr) {
            // Both callbacks hold this dialog, so they are cleared before deleting the site can
            // set off anything in it.
            page.site->onDirtyChanged = nullptr;
            page.site->onError = nullptr;
            delete page.site;
            page.site = nullptr;
        }
        // The standard page itself is deleted later with the tabs, when the members its callback
        // would reach are gone.
        if (page.standard != nullptr) page.standard->onDirtyChanged = nullptr;
    }
}

}  // namespace bv
