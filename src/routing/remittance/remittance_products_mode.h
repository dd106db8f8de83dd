#pragma once

namespace nimbo::remittance {

// What a products file is written for.
enum class ModoProdutos {
    Remessa = 0,       // during an export run: the source is bound to the company
    CargaInicial = 1,  // the initial load: the source has no parameters
};

}  // namespace nimbo::remittance
