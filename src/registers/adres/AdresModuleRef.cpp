#include "registers/adres/AdresModuleRef.h"

#include "registers/adres/TDm_Adres.h"

AdresModuleRef::AdresModuleRef(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_module(TDm_Adres::instance())
{
    if (!m_module) {
        m_owned = std::make_unique<TDm_Adres>(databaseFunctions, system);
        m_module = m_owned.get();
    }
}

AdresModuleRef::~AdresModuleRef() = default;
