// The pages a property-page frame provides itself, the standard font and color pages: a Qt page
// that reads properties of the first selected object through its IDispatch when loaded, keeps
// the user's edits and writes the edited properties when applied.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "host/automation.h"

namespace bv {

class StandardPage : public QWidget {
public:
    using QWidget::QWidget;

    virtual QString title() const = 0;
    // Replaces the page's values by the object's, leaving nothing to apply.
    virtual HRESULT load(IDispatch& object, ExcepInfo* error) = 0;
    // Writes the edited properties to the object; what was written stays written on a failure.
    virtual HRESULT apply(IDispatch& object, ExcepInfo* error) = 0;

    bool isDirty() const { return m_isDirty; }
    std::function<void(bool isDirty)> onDirtyChanged;

protected:
    void setDirty(bool isDirty)
    {
        const bool isChange = isDirty != m_isDirty;
        m_isDirty = isDirty;
        if (isChange && onDirtyChanged) onDirtyChanged(isDirty);
    }

private:
    bool m_isDirty{};
};

// A property get, or a put with kDispatchPropertyPut or kDispatchPropertyPutRef, by dispatch
// identifier. On DISP_E_EXCEPTION `error` says what the object raised.
HRESULT GetObjectProperty(IDispatch& object, int32_t dispid, Variant* value, ExcepInfo* error);
HRESULT PutObjectProperty(IDispatch& object, int32_t dispid, uint16_t flags, Variant value, ExcepInfo* error);

}  // namespace bv
