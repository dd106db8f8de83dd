// The installation's settings file: any text read as INI, then as the installation's
// settings, the Visilog service's settings and the regional settings. A value that is not
// allowed is an Error naming it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/ini_file.h"
#include "core/regional_settings.h"
#include "core/text/utf8.h"
#include "data/installation_settings.h"
#include "routing/visilog/visilog_settings.h"

using namespace nimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The check a file passes before it is parsed; the parser is fed every input anyway.
    text::isValidUtf8(text);
    const IniFile ini = IniFile::parse(text);
    const RegionalSettings before = RegionalSettings::current();
    // Each reader on its own: one refusing a value must not hide what the next would do.
    const auto reading = [](auto read) {
        try {
            read();
        } catch (const Error&) {
        }
    };
    reading([&] { data::InstallationSettings::fromIni(ini); });
    reading([&] { visilog::ConfiguracaoVisilog::daInstalacao(ini).enderecoServico(); });
    reading([&] { data::applyRegionalSettings(ini); });
    // Each input starts from the same regional settings.
    RegionalSettings::current() = before;
    return 0;
}
