#pragma once

#include <memory>

class TDm_Adres;
class TDm_DBFuncties;
class TDm_System;

// A window's hold on the address module: the module that is open when the hold is taken, or
// a new one that the hold owns and destroys with itself.
class AdresModuleRef {
public:
    AdresModuleRef(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~AdresModuleRef();

    AdresModuleRef(const AdresModuleRef &) = delete;
    AdresModuleRef &operator=(const AdresModuleRef &) = delete;

    TDm_Adres &module() const { return *m_module; }
    TDm_Adres *operator->() const { return m_module; }
    bool ownsModule() const { return m_owned != nullptr; }

private:
    std::unique_ptr<TDm_Adres> m_owned;
    TDm_Adres *m_module = nullptr;
};
