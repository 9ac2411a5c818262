// The host's drop-down list over a Qt Quick Controls ComboBox showing a string list of its own.
// Its click means "the selected index changed": the program's SetListIndex raises it when the
// index really changes, the user's pick (the ComboBox's activated) raises it always, even for
// the entry already selected. Locked keeps the user's hands off the selection while the program
// may still set it.
#pragma once

#include <QStringListModel>

#include <vector>

#include "host/quick/quick_widget.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT QuickDropDownList : public QuickWidget<DropDownList> {
public:
    QuickDropDownList(std::string name, FontRef font, QQuickItem* comboBox);

    void AddItem(const std::string& text) override;
    void Clear() override;
    int Count() const override { return m_entries.rowCount(); }
    std::string ItemText(int index) const override;  // an index outside the list is error 9
    int32_t ItemData(int index) const override;
    void SetItemData(int index, int32_t data) override;
    int ListIndex() const override;
    void SetListIndex(int index) override;
    bool Locked() const override { return m_isLocked; }
    void SetLocked(bool locked) override;

protected:
    bool filterItemEvent(QEvent* event) override;

private:
    void checkIndex(int index) const;
    void closePopup();

    QStringListModel m_entries;
    std::vector<int32_t> m_data;
    bool m_isLocked{};
};

}  // namespace bv
