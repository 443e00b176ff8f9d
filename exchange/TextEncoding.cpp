/*
 * Detects and converts text encodings. sequenceLength checks one UTF-8 sequence, isValidUtf8 walks
 * a buffer with it, and guessEncoding picks UTF-8 or Windows-1252 from the result. TextDecoder and
 * TextEncoder each open one iconv handle in the constructor and close it in the destructor, and
 * UTF-8 on either side skips iconv. Each decode or encode call resets the handle's state first, so
 * calls are independent of each other.
 */
#include "exchange/TextEncoding.h"

#include "exchange/ExchangeTexts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>

namespace exchange {

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Length of the UTF-8 sequence starting at `i`, 0 if invalid, -1 if cut off.
int sequenceLength(std::string_view bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    unsigned minimum = 0;
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms; leads above
    // 0xF4 would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence running past the end counts as cut off (-1) only if every byte present after the
    // lead is a continuation byte; otherwise it is invalid.
    if (i + static_cast<std::size_t>(length) > bytes.size()) {
        for (std::size_t k = i + 1; k < bytes.size(); ++k) {
            if ((byte(k) & 0xC0) != 0x80)
                return 0;
        }
        return -1;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four. For 0xC3 0xA9, code starts as 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least
    // 0x80, so the length is 2.
    unsigned code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (c & 0x3F);
    }
    // Rejects overlong forms (0xE0 0x80 0x80 gives 0, below 0x800), values past U+10FFFF and
    // UTF-16 surrogates.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool isValidUtf8(std::string_view bytes, bool allowCutEnd)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const int length = sequenceLength(bytes, i);
        if (length == 0)
            return false;
        if (length < 0)
            return allowCutEnd;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool startsWithUtf8Bom(std::string_view bytes)
{
    return bytes.substr(0, 3) == "\xEF\xBB\xBF";
}

// Ignores case, hyphens and underscores, so "UTF-8", "utf_8" and "UTF8" all count.
bool isUtf8Name(std::string_view encoding)
{
    std::string lower;
    for (char c : encoding) {
        if (c != '-' && c != '_')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == "utf8";
}

std::string guessEncoding(std::string_view bytes, bool complete)
{
    if (startsWithUtf8Bom(bytes) || isValidUtf8(bytes, !complete))
        return "UTF-8";
    return "Windows-1252";
}

TextDecoder::TextDecoder(std::string encoding) : m_encoding(std::move(encoding))
{
    m_utf8 = isUtf8Name(m_encoding);
    if (m_utf8)
        return;
    iconv_t handle = iconv_open("UTF-8", m_encoding.c_str());
    if (handle == kNoIconv)
        m_error = choose("Die Zeichenkodierung %1 ist unbekannt.", "The encoding %1 is not known.",
                         {m_encoding});
    else
        m_iconv = handle;
}

TextDecoder::~TextDecoder()
{
    if (m_iconv)
        iconv_close(static_cast<iconv_t>(m_iconv));
}

bool TextDecoder::decode(std::string_view bytes, std::string& out)
{
    if (m_utf8) {
        if (!isValidUtf8(bytes))
            return false;
        out.append(bytes);
        return true;
    }
    if (!m_iconv)
        return false;
    const std::size_t start = out.size();
    // A single-byte code page never needs more than four bytes of UTF-8 each.
    out.resize(start + bytes.size() * 4);
    char* in = const_cast<char*>(bytes.data()); // iconv's interface is not const-correct
    std::size_t inLeft = bytes.size();
    char* target = out.data() + start;
    std::size_t outLeft = bytes.size() * 4;
    // Resets the conversion state so that a shift state from an earlier call cannot carry over.
    iconv(static_cast<iconv_t>(m_iconv), nullptr, nullptr, nullptr, nullptr);
    const std::size_t result =
        iconv(static_cast<iconv_t>(m_iconv), &in, &inLeft, &target, &outLeft);
    // Trims the buffer to what iconv wrote. On failure it is cut back to `start`, so nothing
    // partial is appended.
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        out.resize(start);
        return false;
    }
    return true;
}

TextEncoder::TextEncoder(std::string encoding)
{
    m_utf8 = isUtf8Name(encoding);
    if (m_utf8)
        return;
    iconv_t handle = iconv_open(encoding.c_str(), "UTF-8");
    if (handle == kNoIconv)
        m_error = choose("Die Zeichenkodierung %1 ist unbekannt.", "The encoding %1 is not known.",
                         {encoding});
    else
        m_iconv = handle;
}

TextEncoder::~TextEncoder()
{
    if (m_iconv)
        iconv_close(static_cast<iconv_t>(m_iconv));
}

void TextEncoder::encode(std::string_view text, std::string& out)
{
    // Unlike decode, an invalid encoder passes the UTF-8 text through unchanged.
    if (m_utf8 || !m_iconv) {
        out.append(text);
        return;
    }
    auto handle = static_cast<iconv_t>(m_iconv);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data()); // iconv's interface is not const-correct
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        const std::size_t start = out.size();
        // Room for four bytes per remaining input byte, plus four. If that is still too small,
        // iconv stops with E2BIG and the next pass grows the buffer from where it stopped.
        out.resize(start + inLeft * 4 + 4);
        char* target = out.data() + start;
        std::size_t outLeft = inLeft * 4 + 4;
        const std::size_t result = iconv(handle, &in, &inLeft, &target, &outLeft);
        out.resize(static_cast<std::size_t>(target - out.data()));
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A character the encoding lacks (or cut UTF-8): one "?" for it.
            std::size_t skip = 1;
            // Skips the lead byte plus its continuation bytes, for example both bytes of a
            // two-byte character.
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
                ++skip;
            in += skip;
            inLeft -= skip;
            out += '?';
        } else if (errno != E2BIG) {
            break;
        }
    }
}

} // namespace exchange
