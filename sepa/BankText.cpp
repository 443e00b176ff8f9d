#include "sepa/BankText.h"

#include "dtazv/TextCodec.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sepa {
namespace {

// How a character is written in the file.
struct Spelling
{
    enum Form : unsigned char
    {
        AsIs,
        Lower,   // `text` holds the capital letters of a small letter
        Capital, // a capital spelled by several capitals ("AE", "SHCH")
        Title,   // the same before a small letter: only the first stays capital
    };
    std::string_view text;
    Form form = AsIs;
};

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The characters both sets share besides letters and digits.
bool isIdentifierMark(char32_t c)
{
    return c < 0x80 &&
           std::string_view(" ':?,-(+.)/").find(static_cast<char>(c)) != std::string_view::npos;
}

// The single-character spellings of ASCII, so a spelling can point into them.
constexpr auto kAscii = [] {
    std::array<char, 128> ascii{};
    for (std::size_t i = 0; i < ascii.size(); ++i)
        ascii[i] = static_cast<char>(i);
    return ascii;
}();

Spelling same(char32_t c)
{
    return {std::string_view(&kAscii[c], 1)};
}

// U+00A0 to U+00FF; nullptr where only "." fits. The umlauts and ß are
// handled before this table is asked.
constexpr const char* kLatin1[96] = {
    // U+00A0
    " ", nullptr, "ct", "GBP", nullptr, "JPY", "/", "Par.", nullptr, "(c)", "a", "'", "-", "",
    "(R)", "-",
    // U+00B0
    nullptr, "+-", "2", "3", "'", "u", nullptr, ".", ",", "1", "o", "'", "1/4", "1/2", "3/4", "?",
    // U+00C0
    "A", "A", "A", "A", nullptr, "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0
    "D", "N", "O", "O", "O", "O", nullptr, "x", "O", "U", "U", "U", nullptr, "Y", "TH", nullptr,
    // U+00E0
    "a", "a", "a", "a", nullptr, "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0
    "d", "n", "o", "o", "o", "o", nullptr, ":", "o", "u", "u", "u", nullptr, "y", "th", "y"};

// U+0100 to U+017F: the base letter of each; '*' marks the five spelled by
// two letters (Ĳ ĳ ŉ Œ œ).
constexpr std::string_view kLatinExtendedA = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**"
                                             "JjKkkLlLlLlLlLlNnNnNn*NnOoOoOo**RrRrRrSsSsSsSsTtTtTt"
                                             "UuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatinExtendedA.size() == 0x80);

// U+1E00 to U+1E95 and U+1EA0 to U+1EF9 come in pairs of capital and small
// letter; the base letter of each pair.
constexpr std::string_view kLatinAdditional =
    "ABBBCDDDDDEEEEEFGHHHHHIIKKKLLLLMMMNNNNOOOOPPRRRRSSSSS"
    "TTTTUUUUUVVWWWWWXXYZZZ";
static_assert(kLatinAdditional.size() * 2 == 0x96);
constexpr std::string_view kVietnamese = "AAAAAAAAAAAAEEEEEEEEIIOOOOOOOOOOOOUUUUUUUYYYY";
static_assert(kVietnamese.size() * 2 == 0x5A);

// Greek capitals U+0391 to U+03A9 (the small letters lie 0x20 above; the
// final sigma takes the unused U+03A2's place), transliterated as Greek
// passports do.
constexpr const char* kGreek[25] = {"A", "V", "G", "D", "E",  "Z",  "I", "TH", "I",
                                    "K", "L", "M", "N", "X",  "O",  "P", "R",  "S",
                                    "S", "T", "Y", "F", "CH", "PS", "O"};

// Cyrillic U+0400 to U+042F (the small letters lie 0x50 and 0x20 above), in
// the common English transliteration; the hard and soft signs have none.
constexpr const char* kCyrillic[48] = {
    "E", "YO", "DJ", "GJ", "YE", "DZ", "I",  "YI", "J",  "LJ",   "NJ", "C", "KJ", "I", "U",  "DZ",
    "A", "B",  "V",  "G",  "D",  "E",  "ZH", "Z",  "I",  "Y",    "K",  "L", "M",  "N", "O",  "P",
    "R", "S",  "T",  "U",  "F",  "KH", "TS", "CH", "SH", "SHCH", "",   "Y", "",   "E", "YU", "YA"};

// A letter spelled by `capitals`: as it stands for a capital, lowered for a
// small letter.
Spelling letter(std::string_view capitals, bool small)
{
    if (small)
        return {capitals, Spelling::Lower};
    return {capitals, capitals.size() > 1 ? Spelling::Capital : Spelling::AsIs};
}

// Every other character with a spelling, sorted by code: ASCII marks by what
// they usually mean ("=" as ":", since it mostly joins a key and its value,
// "Kd-Nr=4711"), the letters of Latin Extended-B that European names use,
// the accented Greek letters, blanks of other widths, invisible joiners and
// direction marks (nothing), and typographic marks.
struct Other
{
    enum Kind : unsigned char
    {
        Mark,
        Capital,
        Small
    };
    char32_t code;
    std::string_view text;
    Kind kind = Mark;
};
// C() a capital letter, S() a small one.
constexpr Other C(char32_t code, std::string_view text)
{
    return {code, text, Other::Capital};
}
constexpr Other S(char32_t code, std::string_view text)
{
    return {code, text, Other::Small};
}
constexpr Other kOthers[] = {
    {'!', "."},      {'"', "'"},       {'#', "Nr."},   {';', ","},      {'<', "("},
    {'=', ":"},      {'>', ")"},       {'@', "(at)"},  {'[', "("},      {'\\', "/"},
    {']', ")"},      {'^', "."},       {'_', "-"},     {'`', "'"},      {'{', "("},
    {'|', "/"},      {'}', ")"},       {'~', "-"},     C(0x18F, "E"),   S(0x192, "F"),
    C(0x1C4, "DZ"),  C(0x1C5, "Dz"),   S(0x1C6, "DZ"), C(0x1C7, "LJ"),  C(0x1C8, "Lj"),
    S(0x1C9, "LJ"),  C(0x1CA, "NJ"),   C(0x1CB, "Nj"), S(0x1CC, "NJ"),  C(0x1CD, "A"),
    S(0x1CE, "A"),   C(0x1CF, "I"),    S(0x1D0, "I"),  C(0x1D1, "O"),   S(0x1D2, "O"),
    C(0x1D3, "U"),   S(0x1D4, "U"),    C(0x1D5, "U"),  S(0x1D6, "U"),   C(0x1D7, "U"),
    S(0x1D8, "U"),   C(0x1D9, "U"),    S(0x1DA, "U"),  C(0x1DB, "U"),   S(0x1DC, "U"),
    C(0x1DE, "A"),   S(0x1DF, "A"),    C(0x1E0, "A"),  S(0x1E1, "A"),   C(0x1E2, "AE"),
    S(0x1E3, "AE"),  C(0x1E6, "G"),    S(0x1E7, "G"),  C(0x1E8, "K"),   S(0x1E9, "K"),
    C(0x1EA, "O"),   S(0x1EB, "O"),    C(0x1EC, "O"),  S(0x1ED, "O"),   C(0x1F1, "DZ"),
    C(0x1F2, "Dz"),  S(0x1F3, "DZ"),   C(0x1FA, "A"),  S(0x1FB, "A"),   C(0x1FC, "AE"),
    S(0x1FD, "AE"),  C(0x1FE, "O"),    S(0x1FF, "O"),  C(0x218, "S"),   S(0x219, "S"),
    C(0x21A, "T"),   S(0x21B, "T"),    S(0x259, "E"),  C(0x386, "A"),   C(0x388, "E"),
    C(0x389, "I"),   C(0x38A, "I"),    C(0x38C, "O"),  C(0x38E, "Y"),   C(0x38F, "O"),
    S(0x390, "I"),   C(0x3AA, "I"),    C(0x3AB, "Y"),  S(0x3AC, "A"),   S(0x3AD, "E"),
    S(0x3AE, "I"),   S(0x3AF, "I"),    S(0x3B0, "Y"),  S(0x3CA, "I"),   S(0x3CB, "Y"),
    S(0x3CC, "O"),   S(0x3CD, "Y"),    S(0x3CE, "O"),  C(0x490, "G"),   S(0x491, "G"),
    {0x1680, " "},   C(0x1E9E, "SS"),  {0x200B, ""},   {0x200C, ""},    {0x200D, ""},
    {0x200E, ""},    {0x200F, ""},     {0x2020, "+"},  {0x2026, "..."}, {0x2028, " "},
    {0x2029, " "},   {0x202F, " "},    {0x2032, "'"},  {0x2033, "'"},   {0x2039, "'"},
    {0x203A, "'"},   {0x2044, "/"},    {0x205F, " "},  {0x2060, ""},    {0x20AC, "EUR"},
    {0x2116, "Nr."}, {0x2122, "(TM)"}, {0x2212, "-"},  {0x3000, " "},   {0xFEFF, ""},
};
static_assert(std::ranges::is_sorted(kOthers, {}, &Other::code));

// Spells a character outside the shared set; nullopt where only "." fits.
std::optional<Spelling> spelling(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return Spelling{" "}; // control characters
    if (c >= 0xA0 && c <= 0xFF) {
        const char* text = kLatin1[c - 0xA0];
        if (text == nullptr)
            return std::nullopt;
        const bool capitalLetter = c >= 0xC0 && c <= 0xDE && c != 0xD7;
        return capitalLetter ? letter(text, false) : Spelling{text};
    }
    switch (c) {
    case 0x132:
        return letter("IJ", false);
    case 0x133:
        return letter("IJ", true);
    case 0x149:
        return Spelling{"'n"};
    case 0x152:
        return letter("OE", false);
    case 0x153:
        return letter("OE", true);
    default:
        break;
    }
    if (c >= 0x100 && c < 0x180)
        return same(static_cast<unsigned char>(kLatinExtendedA[c - 0x100]));
    if (c >= 0x300 && c <= 0x36F)
        return Spelling{""}; // combining accents: the letter before stands for both
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return letter(kGreek[c - 0x391], false);
    if (c >= 0x3B1 && c <= 0x3C9)
        return letter(kGreek[c - 0x3B1], true);
    if (c >= 0x400 && c <= 0x42F)
        return letter(kCyrillic[c - 0x400], false);
    if (c >= 0x430 && c <= 0x44F)
        return letter(kCyrillic[c - 0x430 + 0x10], true);
    if (c >= 0x450 && c <= 0x45F)
        return letter(kCyrillic[c - 0x450], true);
    if (c >= 0x1E00 && c <= 0x1E95)
        return letter(kLatinAdditional.substr((c - 0x1E00) / 2, 1), c % 2 == 1);
    if (c >= 0x1EA0 && c <= 0x1EF9)
        return letter(kVietnamese.substr((c - 0x1EA0) / 2, 1), c % 2 == 1);
    if (c >= 0x2000 && c <= 0x200A)
        return Spelling{" "};
    if (c >= 0x2010 && c <= 0x2015)
        return Spelling{"-"};
    if (c >= 0x2018 && c <= 0x201F)
        return Spelling{"'"}; // typographic quotes of every kind
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0x1F3FB && c <= 0x1F3FF))
        return Spelling{""}; // direction overrides, variation selectors, skin tones
    const auto other = std::ranges::lower_bound(kOthers, c, {}, &Other::code);
    if (other == std::end(kOthers) || other->code != c)
        return std::nullopt;
    if (other->kind == Other::Mark)
        return Spelling{other->text};
    return letter(other->text, other->kind == Other::Small);
}

bool isUmlautBase(char c)
{
    return std::string_view("aouAOU").find(c) != std::string_view::npos;
}

// The text being built: blanks collapsed and never at either end, cut after
// `maxCharacters` characters.
class Output
{
public:
    explicit Output(std::size_t maxCharacters) : m_max(maxCharacters) {}

    bool full() const { return m_full; }

    // Appends one character: an ASCII byte or one umlaut's two UTF-8 bytes.
    void put(std::string_view character)
    {
        m_plainLetter = false;
        if (m_full)
            return;
        if (character == " ") {
            m_blank = !m_text.empty();
            return;
        }
        if (m_blank) {
            m_blank = false;
            if (m_characters + 1 >= m_max) {
                m_full = true;
                return;
            }
            m_text += ' ';
            ++m_characters;
        }
        if (m_characters >= m_max) {
            m_full = true;
            return;
        }
        m_text += character;
        ++m_characters;
    }

    // A letter that a combining diaeresis may turn into an umlaut.
    void putPlainLetter(char c)
    {
        put(std::string_view(&kAscii[static_cast<unsigned char>(c)], 1));
        m_plainLetter = !m_full && isUmlautBase(c);
    }

    void put(const Spelling& spelling)
    {
        const std::string_view text = spelling.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                put(text.substr(i, 2)); // the spellings hold no wider characters
                ++i;
                continue;
            }
            char c = text[i];
            const bool lower =
                spelling.form == Spelling::Lower || (spelling.form == Spelling::Title && i > 0);
            if (lower && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            put(std::string_view(&kAscii[static_cast<unsigned char>(c)], 1));
        }
    }

    // The last character was a plain a, o or u (or capital) that a combining
    // diaeresis follows.
    std::optional<char> umlautBase() const
    {
        if (!m_plainLetter)
            return std::nullopt;
        return m_text.back();
    }

    void replaceLast(std::string_view character)
    {
        m_text.pop_back();
        m_text += character;
    }

    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
    std::size_t m_max;
    std::size_t m_characters = 0;
    bool m_blank = false;
    bool m_full = false;
    bool m_plainLetter = false;
};

std::string_view umlautOf(char base)
{
    switch (base) {
    case 'a':
        return "ä";
    case 'o':
        return "ö";
    case 'u':
        return "ü";
    case 'A':
        return "Ä";
    case 'O':
        return "Ö";
    default:
        return "Ü";
    }
}

// The spelling of the umlauts, ß and & * $ %: kept in texts, spelled out in
// identifiers, whose set lacks them. "%" as "Proz" keeps "3%" readable.
std::optional<Spelling> germanSpelling(char32_t c, bool identifier)
{
    switch (c) {
    case U'ä':
        return identifier ? letter("AE", true) : Spelling{"ä"};
    case U'ö':
        return identifier ? letter("OE", true) : Spelling{"ö"};
    case U'ü':
        return identifier ? letter("UE", true) : Spelling{"ü"};
    case U'Ä':
        return identifier ? letter("AE", false) : Spelling{"Ä"};
    case U'Ö':
        return identifier ? letter("OE", false) : Spelling{"Ö"};
    case U'Ü':
        return identifier ? letter("UE", false) : Spelling{"Ü"};
    case U'ß':
        return identifier ? letter("SS", true) : Spelling{"ß"};
    case '&':
        return identifier ? Spelling{"+"} : Spelling{"&"};
    case '*':
        return identifier ? Spelling{"."} : Spelling{"*"};
    case '$':
        return identifier ? Spelling{"USD"} : Spelling{"$"};
    case '%':
        return identifier ? Spelling{"Proz"} : Spelling{"%"};
    default:
        return std::nullopt;
    }
}

Spelling spell(char32_t c, bool identifier)
{
    if (isAsciiLetterOrDigit(c) || isIdentifierMark(c))
        return same(c);
    if (auto german = germanSpelling(c, identifier))
        return *german;
    return spelling(c).value_or(Spelling{"."});
}

// Whether `c` is spelled starting with a small letter, so a capital before
// it is written as the capital of a word ("Shmidt"), not of an acronym.
bool startsSmall(char32_t c)
{
    const Spelling next = spell(c, false);
    if (next.form == Spelling::Lower)
        return true;
    const std::string_view text = next.text;
    return !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || text == "ä" || text == "ö" ||
                             text == "ü" || text == "ß");
}

std::string convert(std::string_view utf8, std::size_t maxCharacters, bool identifier)
{
    Output out(maxCharacters);
    std::size_t pos = 0;
    while (pos < utf8.size() && !out.full()) {
        const char32_t c = dtazv::text::decodeNext(utf8, pos);
        if (c < 0x80 && isAsciiLetterOrDigit(c)) {
            out.putPlainLetter(static_cast<char>(c));
            continue;
        }
        if (c == 0x308) {
            // A decomposed umlaut ("u" and a combining diaeresis), as some
            // systems store them.
            if (const std::optional<char> base = out.umlautBase()) {
                if (identifier)
                    out.put(std::string_view("e"));
                else
                    out.replaceLast(umlautOf(*base));
                continue;
            }
        }
        Spelling spelled = spell(c, identifier);
        if (spelled.form == Spelling::Capital && pos < utf8.size()) {
            std::size_t next = pos;
            if (startsSmall(dtazv::text::decodeNext(utf8, next)))
                spelled.form = Spelling::Title;
        }
        out.put(spelled);
    }
    return out.take();
}

} // namespace

std::string bankText(std::string_view utf8, std::size_t maxCharacters)
{
    return convert(utf8, maxCharacters, false);
}

std::string bankIdentifier(std::string_view utf8, std::size_t maxCharacters)
{
    return convert(utf8, maxCharacters, true);
}

} // namespace sepa
