#include "host/qt/standard_page.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "host/held_interface.h"
#include "host/type_info.h"

namespace bv {

namespace {

// The pages name properties in English, and say so with every call.
constexpr uint32_t kPageLcid = 0x0409;

HRESULT InvokeProperty(IDispatch& object, int32_t dispid, uint16_t flags, Variant* argument, Variant* result,
                       ExcepInfo* error)
{
    const int32_t putName = kDispidPropertyPut;
    const bool isPut = argument != nullptr;
    DispParams params{argument, isPut ? 1u : 0u, isPut ? &putName : nullptr, isPut ? 1u : 0u};
    ExcepInfo ignored;
    uint32_t argError = 0;
    return object.Invoke(dispid, IID_NULL, kPageLcid, flags, &params, result, error ? error : &ignored,
                         &argError);
}

}  // namespace

HRESULT GetObjectProperty(IDispatch& object, int32_t dispid, Variant* value, ExcepInfo* error)
{
    if (value == nullptr) return E_POINTER;
    return InvokeProperty(object, dispid, kDispatchPropertyGet, nullptr, value, error);
}

HRESULT PutObjectProperty(IDispatch& object, int32_t dispid, uint16_t flags, Variant value, ExcepInfo* error)
{
    if (flags != kDispatchPropertyPut && flags != kDispatchPropertyPutRef) return E_INVALIDARG;
    return InvokeProperty(object, dispid, flags, &value, nullptr, error);
}

HRESULT StandardPage::PropertiesOfType(IDispatch& object, std::string_view typeName, std::vector<TypedProperty>* found)
{
    if (found == nullptr) return E_POINTER;
    ITypeInfo* info = nullptr;
    HRESULT hr = object.GetTypeInfo(0, kPageLcid, &info);
    const HeldInterface<ITypeInfo> held(info);
    if (Failed(hr)) return hr;
    if (!held) return E_POINTER;
    TypeAttr attr;
    hr = held->GetTypeAttr(&attr);
    if (Failed(hr)) return hr;
    std::vector<TypedProperty> properties;
    for (uint32_t i = 0; i < attr.funcCount; ++i) {
        FuncInfo func;
        hr = held->GetFuncDesc(i, &func);
        if (Failed(hr)) return hr;
        if (func.kind != InvokeKind::PropertyGet || func.resultTypeName != typeName || (func.flags & FUNCFLAG_FHIDDEN)) continue;
        properties.push_back({func.name, func.dispid});
    }
    *found = std::move(properties);
    return S_OK;
}

void StandardPage::ListProperties(QComboBox& list, const std::vector<TypedProperty>& properties)
{
    QStringList names;
    for (const TypedProperty& property : properties) names.append(QString::fromStdString(property.name));
    QStringList shown;
    for (int i = 0; i < list.count(); ++i) shown.append(list.itemText(i));
    if (shown == names) return;
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(names);
}

}  // namespace bv
