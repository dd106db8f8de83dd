#include "core/text/cp1252.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace nimbo::text {
namespace {

// iconv descriptors are costly to open; one per thread and direction is kept.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(std::string("Conversão de ") + from + " para " + to +
                        " indisponível: " + std::strerror(errno));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd_;
    }

  private:
    iconv_t cd_;
};

// Bytes of the (possibly malformed) UTF-8 character at the start of `s`, at least 1.
size_t characterBytes(const char* s, size_t left) {
    const auto b = static_cast<unsigned char>(s[0]);
    size_t len = b < 0x80             ? 1
                 : (b & 0xE0) == 0xC0 ? 2
                 : (b & 0xF0) == 0xE0 ? 3
                 : (b & 0xF8) == 0xF0 ? 4
                                      : 1;
    if (len > left) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 1;
    return len;
}

}  // namespace

std::string toCp1252(std::string_view utf8) {
    // ASCII is the same in both; most records are nothing else.
    bool ascii = true;
    for (unsigned char b : utf8)
        if (b >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return std::string(utf8);
    thread_local Converter converter("CP1252", "UTF-8");
    iconv_t cd = converter.get();
    // One output byte per character: never more bytes than the input has.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL)
            throw Error(std::string("Falha na conversão para Windows-1252: ") +
                        std::strerror(errno));
        const size_t skip = characterBytes(in, inLeft);
        *o++ = '?';
        --outLeft;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string fromCp1252(std::string_view cp1252) {
    thread_local Converter converter("UTF-8", "CP1252");
    iconv_t cd = converter.get();
    std::string out(cp1252.size() * 3, '\0');
    char* in = const_cast<char*>(cp1252.data());
    size_t inLeft = cp1252.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL)
            throw Error(std::string("Falha na conversão de Windows-1252: ") + std::strerror(errno));
        // The five bytes the code page leaves undefined.
        *o++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace nimbo::text
