// The host's drop-down list over a non-editable QComboBox. Its click means "the selected index
// changed": the program's SetListIndex raises it when the index really changes, the user's pick
// raises it always, even for the entry already selected. Locked keeps the user's hands off the
// selection while the program may still set it.
#pragma once

#include <QComboBox>

#include "host/qt/qt_widget.h"

namespace bv {

// Input by which a user changes or opens a list, which a locked list keeps from it; Tab still
// moves the focus on.
BV_EXPORT bool IsSelectingInput(const QEvent& event);

class QtDropDownList : public QtWidget<DropDownList, QComboBox> {
public:
    QtDropDownList(std::string name, FontRef font, QWidget* parent);

    void AddItem(const std::string& text) override;
    void Clear() override { clear(); }
    int Count() const override { return count(); }
    std::string ItemText(int index) const override;  // an index outside the list is error 9
    int32_t ItemData(int index) const override;
    void SetItemData(int index, int32_t data) override;
    int ListIndex() const override { return currentIndex(); }
    void SetListIndex(int index) override;
    bool Locked() const override { return m_isLocked; }
    void SetLocked(bool locked) override;

    // While the user's pick is being reported: Qt's popup goes on with the list after that.
    bool isHandlingInput() const override { return m_isReportingPick; }

protected:
    QSize textExtent(const QFont& font) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_isLocked{};
    bool m_isReportingPick{};
};

}  // namespace bv
