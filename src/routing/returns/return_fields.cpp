/*
 * Reads fields of fixed-width planner lines. campoFixo cuts a 1-based byte range and hands it to
 * textoDoCampo, which converts from Windows-1252 and trims. numeroDoCampo and validaData check the
 * resulting text and throw Error with the line number and the quoted text when it does not hold.
 */
#include "routing/returns/return_fields.h"

#include <cctype>
#include <charconv>

#include "core/errors.h"
#include "core/text/cp1252.h"
#include "core/text/fixed_width.h"

namespace nimbo::returns {
namespace {

std::string aspas(const std::string& texto) {
    return "'" + texto + "'";
}

// Advances `i` past a run of digits; true only when at least one was there.
bool digitos(std::string_view t, size_t& i) {
    const size_t inicio = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i > inicio;
}

bool ehNumero(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const bool inteiros = digitos(t, i);
    bool decimais = false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        decimais = digitos(t, i);
    }
    // One side of the point may be empty ('.5' and '5.' pass) but not both, so a sign alone or a
    // lone '.' fails.
    if (!inteiros && !decimais) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        // An exponent needs digits: '1e' and '1e+' are refused.
        if (!digitos(t, i)) return false;
    }
    return i == t.size();
}

bool inteiro(std::string_view t, int& valor) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // The empty check covers a text that was only '+'.
    return erro == std::errc() && fim == t.data() + t.size() && !t.empty();
}

int diasNoMes(int ano, int mes) {
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    // Gregorian leap years: 2000 has a 29-day February, 1900 does not.
    return mes == 2 && bissexto ? 29 : dias[mes - 1];
}

}  // namespace

std::string campoFixo(std::string_view linha, size_t de, size_t ate) {
    // An `ate` past the end is cut by substr: in a 10-character line, 8 to 20 gives characters 8
    // to 10.
    if (de == 0 || de > linha.size() || ate < de) return {};
    return textoDoCampo(linha.substr(de - 1, ate - de + 1));
}

std::string textoDoCampo(std::string_view campo) {
    return text::trimText(text::fromCp1252(campo));
}

double numeroDoCampo(const std::string& texto, size_t linha, const char* campo) {
    const auto invalido = [&] {
        return Error("Linha " + std::to_string(linha) + ": " + aspas(texto) +
                     " não é um número válido (" + campo + ").");
    };
    if (!ehNumero(texto)) throw invalido();
    // from_chars takes no leading "+".
    std::string_view t = texto;
    // t[0] exists because ehNumero refuses the empty text.
    if (t[0] == '+') t.remove_prefix(1);
    double valor = 0;
    // A number no double can hold ("1e999") would otherwise be read as 0.
    if (std::from_chars(t.data(), t.data() + t.size(), valor).ec != std::errc()) throw invalido();
    return valor;
}

void validaData(const std::string& texto, size_t linha) {
    const size_t primeiro = texto.find('-');
    const size_t segundo =
        primeiro == std::string::npos ? std::string::npos : texto.find('-', primeiro + 1);
    // A part with anything after its digits, such as '05T10:00', fails inteiro, so a date with a
    // time is refused.
    int ano = 0, mes = 0, dia = 0;
    // The month range is checked before diasNoMes runs, so dias[mes - 1] stays in range;
    // '2023-02-29' fails (28 days) and '2024-02-29' passes.
    const bool valida =
        segundo != std::string::npos && inteiro(std::string_view(texto).substr(0, primeiro), ano) &&
        inteiro(std::string_view(texto).substr(primeiro + 1, segundo - primeiro - 1), mes) &&
        inteiro(std::string_view(texto).substr(segundo + 1), dia) && ano >= 1 && ano <= 9999 &&
        mes >= 1 && mes <= 12 && dia >= 1 && dia <= diasNoMes(ano, mes);
    if (!valida)
        throw Error("Linha " + std::to_string(linha) + ": " + aspas(texto) +
                    " não é uma data válida.");
}

}  // namespace nimbo::returns
