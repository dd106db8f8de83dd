/*
 * Builds the one Portuguese message for a file that could not be written. The errno overload maps
 * the common error numbers to short Portuguese reasons and hands the result to the string
 * overload.
 */
#include "core/file_errors.h"

#include <cerrno>
#include <cstring>

namespace nimbo {
namespace {

std::string reasonOf(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return "permissão negada";
        case ENOENT:
        case ENOTDIR:
            return "a pasta não existe";
        case ENOSPC:
        case EDQUOT:
            return "não há espaço no disco";
        case EROFS:
            return "o disco é somente leitura";
        case EISDIR:
            return "já existe uma pasta com esse nome";
        case ENAMETOOLONG:
            return "o nome é longo demais";
        default:
            // Unlisted numbers take std::strerror's text, which comes from the C library and is
            // not translated here.
            return std::strerror(errorNumber);
    }
}

}  // namespace

std::string writeFailureMessage(const std::string& shownName, const std::string& reason) {
    // An empty reason drops the colon as well, giving "Não foi possível gravar o arquivo x.ini.".
    return "Não foi possível gravar o arquivo " + shownName +
           (reason.empty() ? "" : ": " + reason) + ".";
}

std::string writeFailureMessage(const std::string& shownName, int errorNumber) {
    return writeFailureMessage(shownName, reasonOf(errorNumber));
}

}  // namespace nimbo
