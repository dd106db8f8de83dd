#pragma once
// The demo database: five companies of a Brazilian meat and food distributor, one per route
// planner layout, with customers, products, vehicles and a month of sales orders, plus the
// settings that point the web services and the NF-e gateway at the fake services on
// loopback. The data comes from a fixed seed: the same options give the same rows.
#include <string>

#include "core/datetime.h"
#include "data/database.h"

namespace nimbo::demo {

// Port of nimbo-fake-services on 127.0.0.1: the NF-e gateway (EDOC_HOST/EDOC_PORTA of
// NIMBO_NFE.PARAMETROS) and the monitoring APIs of NIMBO_MAT.INTEGRACAO_API are registered
// there.
inline constexpr int kFakeServicesPort = 18080;
inline constexpr const char* kFakeServicesHost = "127.0.0.1";

// The legal-entity customer whose state registration the fake NF-e gateway reports as not
// enabled (cSit 0): its orders are blocked by the SEFAZ check before an export.
inline constexpr const char* kNotEnabledCnpj = "66.666.666/0001-91";
inline constexpr int kNotEnabledCustomer = 1001;

// Orders generated when nothing else is asked for.
inline constexpr long kDefaultOrders = 400;

struct DemoOptions {
    long orders = kDefaultOrders;
    // Folder under which each company gets its export folder (<root>/<company code>), as the
    // companies' settings record it.
    std::string exportRoot;
    // Where those folders are made now, when not there yet (a database built elsewhere and
    // moved into place at the end); empty: exportRoot.
    std::string foldersRoot;
    // Order dates are spread over the month before this day.
    DateTime today;
};

struct DemoResult {
    long companies = 0;
    long customers = 0;
    long products = 0;
    long vehicles = 0;
    long orders = 0;
    long items = 0;
};

// Fills an empty ERP schema in one transaction; rolls back and rethrows on any error.
DemoResult generateDemoData(data::Database& db, const DemoOptions& options);

}  // namespace nimbo::demo
