/*
 * Parses the routing tool's command line. parseCommandLine pulls the common options out of the
 * full word list and splits off the command name and its own words. Each command then takes its
 * options from an Arguments through option, required and flag, which erase what they take, and
 * ends with positional or finish, which reject what is left. The parse helpers turn option text
 * into dates, integers and comma lists, throwing UsageError on malformed input.
 */
#include <algorithm>
#include <cctype>

#include "command.h"
#include "core/errors.h"

namespace nimbo::cli {

std::optional<std::string> Arguments::option(const std::string& name) {
    std::optional<std::string> found;
    // Every word is scanned, not just the first match, so a repeat is caught; a match is erased
    // and i stays put, e.g. ["--x","1","a"] leaves ["a"].
    for (size_t i = 0; i < args_.size();) {
        std::optional<std::string> v;
        if (args_[i] == name) {
            // A name given last, with no word after it, has no value and is refused.
            if (i + 1 >= args_.size()) throw UsageError("a opção " + name + " precisa de um valor");
            v = args_[i + 1];
            args_.erase(args_.begin() + static_cast<long>(i),
                        args_.begin() + static_cast<long>(i) + 2);
        } else if (args_[i].rfind(name + "=", 0) == 0) {
            v = args_[i].substr(name.size() + 1);
            args_.erase(args_.begin() + static_cast<long>(i));
        } else {
            ++i;
            continue;
        }
        // Given twice, one of the two would be ignored without a word.
        if (found) throw UsageError("a opção " + name + " foi informada mais de uma vez");
        found = std::move(v);
    }
    return found;
}

std::string Arguments::required(const std::string& name) {
    auto v = option(name);
    if (!v) throw UsageError("falta a opção " + name);
    return *v;
}

// Only the first occurrence is erased; a repeated flag stays behind and then makes positional or
// finish throw.
bool Arguments::flag(const std::string& name) {
    auto it = std::find(args_.begin(), args_.end(), name);
    if (it == args_.end()) return false;
    args_.erase(it);
    return true;
}

std::vector<std::string> Arguments::positional() {
    std::vector<std::string> out;
    for (const auto& a : args_) {
        // A lone "-" is kept as a positional word; anything longer starting with '-' is an option
        // no command took.
        if (a.size() > 1 && a[0] == '-') throw UsageError("opção desconhecida: " + a);
        out.push_back(a);
    }
    args_.clear();
    return out;
}

void Arguments::finish() {
    if (!args_.empty()) throw UsageError("argumento inesperado: " + args_.front());
}

CommandLine parseCommandLine(const std::vector<std::string>& all) {
    CommandLine line;
    Arguments common(all);
    line.db = common.option("--db");
    line.pg = common.option("--pg");
    line.config = common.option("--config");
    // An empty value would read as the default database, the current folder or the server
    // libpq picks: a mistyped variable in a script must not go anywhere.
    for (const auto& [name, value] : {std::pair{"--db", &line.db}, {"--pg", &line.pg},
                                      {"--config", &line.config}})
        if (*value && (*value)->empty())
            throw UsageError(std::string("a opção ") + name + " precisa de um valor");
    line.yes = common.flag("--yes");
    line.help = common.flag("--help") || common.flag("-h");
    // The first word that is not an option is the command; the rest is its own.
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& w = all[i];
        if (w == "--db" || w == "--pg" || w == "--config") {
            ++i;
            continue;
        }
        if (w.rfind("--db=", 0) == 0 || w.rfind("--pg=", 0) == 0 || w.rfind("--config=", 0) == 0 ||
            w == "--yes" || w == "--help" || w == "-h")
            continue;
        // E.g. "--db x export --company 3" gives name "export" and own ["--company","3"].
        if (line.name.empty() && !(w.size() > 1 && w[0] == '-'))
            line.name = w;
        else
            line.own.push_back(w);
    }
    return line;
}

DateTime parseDateOption(const std::string& option, const std::string& text) {
    // Exactly two digits, two digits and four digits: "15/11/26" is not the year 26, and a
    // short form is refused rather than guessed at.
    static const char shape[] = "dd/dd/dddd";
    // sizeof shape counts the terminator, so the length must be 10; "5/11/2026" fails here. A
    // well-shaped text still throws if fromShortDate yields no date.
    bool wellFormed = text.size() == sizeof shape - 1;
    for (size_t i = 0; wellFormed && i < text.size(); ++i)
        wellFormed = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                                     : text[i] == shape[i];
    std::optional<DateTime> d;
    if (wellFormed) d = DateTime::fromShortDate(text);
    if (!d) throw UsageError(option + " espera uma data DD/MM/AAAA: " + text);
    return *d;
}

long long parseIntegerOption(const std::string& option, const std::string& text) {
    size_t used = 0;
    long long v = 0;
    try {
        // stoll skips leading blanks and takes a sign; used must cover the whole text, so "12a"
        // and "" throw, and an out-of-range number, caught here, gives the same usage error.
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw UsageError(option + " espera um número inteiro: " + text);
    return v;
}

std::vector<std::string> splitListOption(const std::string& option, const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        // "a,b" gives ["a","b"]; "", "a,,b" and "a," each yield an empty item and throw.
        const size_t comma = text.find(',', start);
        items.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (items.back().empty()) throw UsageError(option + " tem um item vazio: " + text);
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

std::vector<long long> parseIntegerListOption(const std::string& option, const std::string& text) {
    std::vector<long long> numbers;
    for (const std::string& item : splitListOption(option, text))
        numbers.push_back(parseIntegerOption(option, item));
    return numbers;
}

std::vector<std::pair<long long, long long>> parseGroupsOption(const std::string& text) {
    std::vector<std::pair<long long, long long>> groups;
    for (const std::string& item : splitListOption("--groups", text)) {
        // Split at the first colon: "1:2:3" hands "2:3" to parseIntegerOption, which refuses it.
        const size_t colon = item.find(':');
        if (colon == std::string::npos) throw UsageError("--groups espera FAMILIA:GRUPO: " + item);
        groups.emplace_back(parseIntegerOption("--groups", item.substr(0, colon)),
                            parseIntegerOption("--groups", item.substr(colon + 1)));
    }
    return groups;
}

}  // namespace nimbo::cli
