// How a journal line is written and read back.
#include "operations/journal_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// Uppercase digits for the "%XX" and "%uXXXX" escapes. HexValue reads them back with 'A' as its
// default, so a lowercase escape does not decode.
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The check value is always 8 hex digits, because Sealed writes every nibble of the 32-bit CRC,
// leading zeros included.
constexpr size_t kCheckLength = 8;

// Builds at compile time the byte table of the reflected CRC-32 with polynomial 0xEDB88320. Entry
// n is n run through eight shift-and-xor steps.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// These are the characters that could end a field or a line. "%" is added so that a literal
// percent is never read as the start of an escape.
bool NeedsEscape(wchar_t c) { return c < 0x20 || c == 0x7F || c == L'%'; }

// Writes the lowest `digits` nibbles of value, most significant first. For example, 0x09 with 2
// digits gives "09", and 0xD800 with 4 digits gives "D800".
void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

// Encodes a code point as 1 to 4 UTF-8 bytes, chosen by its range. U+00E9 takes the two-byte
// branch and becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The value of hex digits whose letters start at `letterA` ('A' or 'a'); nothing for any other character.
std::optional<uint64_t> HexValue(std::string_view digits, char letterA = 'A') {
    uint64_t value = 0;
    for (const char d : digits) {
        // Shifting before each digit makes "1F" give (1 << 4) | 15 = 31. More than 16 digits would
        // shift bits out, so every caller bounds the length to 2, 4, 8 or 16.
        value <<= 4;
        if (d >= '0' && d <= '9')
            value |= static_cast<uint64_t>(d - '0');
        else if (d >= letterA && d <= letterA + 5)
            value |= static_cast<uint64_t>(d - letterA + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The code point of the UTF-8 sequence at `at`, which moves past it; nothing
// for a sequence this encoding never writes (overlong, a surrogate, cut).
std::optional<uint32_t> NextCodePoint(std::string_view bytes, size_t& at) {
    // The caller must keep `at` inside `bytes`; DecodeField's loop condition does this.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    int more = 0;
    uint32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at at + more, so that index must lie inside the view.
    if (at + more >= bytes.size()) return std::nullopt;
    for (int i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // The bound `least` rejects overlong forms, such as C0 80 for U+0000. Surrogates are refused
    // because EncodeField writes them only as "%u" escapes.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += more + 1;
    return c;
}

}  // namespace

std::string EncodeField(std::wstring_view field) {
    std::string out;
    // Reserves half again the field's length, as a guess at the room that multi-byte characters
    // and escapes take.
    out.reserve(field.size() + field.size() / 2);
    for (size_t i = 0; i < field.size(); ++i) {
        const wchar_t c = field[i];
        // A tab (0x09) becomes "%09", and "%" becomes "%25".
        if (NeedsEscape(c)) {
            out.push_back('%');
            AppendHex(out, c, 2);
        } else if (IsHigh(c) && i + 1 < field.size() && IsLow(field[i + 1])) {
            // A valid pair joins into one code point, written as four UTF-8 bytes, and the low
            // half is then skipped. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (field[i + 1] - 0xDC00));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            // A name may hold half a pair; UTF-8 can't, and a stand-in would name another file.
            out.append("%u");
            // A lone half is written as "%u" and four digits, such as "%uDC00".
            AppendHex(out, c, 4);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::optional<std::wstring> DecodeField(std::string_view encoded) {
    std::wstring out;
    out.reserve(encoded.size());
    for (size_t at = 0; at < encoded.size();) {
        if (encoded[at] == '%') {
            // After "%", a "u" selects the four-digit form. "u" is no hex digit, so it cannot
            // begin a two-digit escape.
            const bool unit = at + 1 < encoded.size() && encoded[at + 1] == 'u';
            const size_t start = at + (unit ? 2 : 1), digits = unit ? 4 : 2;
            // A "%" with too few characters after it, as at the end of a cut field, fails the
            // whole field.
            if (start + digits > encoded.size()) return std::nullopt;
            const auto value = HexValue(encoded.substr(start, digits));
            if (!value) return std::nullopt;
            // An escape gives back the single 16-bit unit it was made from, so an unpaired
            // surrogate survives the round trip.
            out.push_back(static_cast<wchar_t>(*value));
            at = start + digits;
            continue;
        }
        const auto c = NextCodePoint(encoded, at);
        // Raw control characters and DEL are refused, since EncodeField always escapes them.
        if (!c || *c < 0x20 || *c == 0x7F) return std::nullopt;
        // Code points above U+FFFF go back to the surrogate pair they came from, undoing the join
        // in EncodeField.
        if (*c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((*c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((*c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(*c));
        }
    }
    return out;
}

uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    // Processes one byte per step: the low byte of the running value, xored with the input byte,
    // picks a table entry. That entry is xored with the value shifted right by 8. Because the
    // value starts and ends inverted with all ones, the CRC of an empty view is 0.
    for (const char byte : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

LineBuilder& LineBuilder::Word(std::string_view word) {
    // Tabs go only between fields, so the first field has none before it.
    if (!line_.empty()) line_.push_back('\t');
    line_.append(word);
    return *this;
}

// Encoded text holds no tab, so a name cannot split into two fields.
LineBuilder& LineBuilder::Text(std::wstring_view text) { return Word(EncodeField(text)); }

// Sealed works on a copy of line_, so the builder is left unchanged and can be sealed again.
std::string LineBuilder::Sealed() const {
    std::string sealed = line_;
    sealed.push_back('\t');
    constexpr char kLower[] = "0123456789abcdef";
    const uint32_t check = Crc32(line_);
    // The CRC covers exactly the bytes of line_, before the separating tab. It is written as 8
    // lowercase digits from the top nibble down.
    for (int shift = 28; shift >= 0; shift -= 4) sealed.push_back(kLower[(check >> shift) & 0xF]);
    sealed.append("\r\n");
    return sealed;
}

namespace {

// The part of `line` its check value proves; nothing when it proves nothing.
std::optional<std::string_view> ProvenPart(std::string_view line) {
    // At least 9 characters are needed: a tab and eight digits, after a body that may be empty. An
    // empty body seals as a tab followed by "00000000".
    if (line.size() < kCheckLength + 1 || line[line.size() - kCheckLength - 1] != '\t') return std::nullopt;
    const std::string_view body = line.substr(0, line.size() - kCheckLength - 1);
    // The check value is read with lowercase letters only, as Sealed writes it, so an uppercase
    // check value fails.
    const auto written = HexValue(line.substr(line.size() - kCheckLength), 'a');
    if (!written) return std::nullopt;
    // A changed, lost or extra byte in the body almost always changes the CRC, so a cut or garbled
    // line is refused.
    if (*written != Crc32(body)) return std::nullopt;
    return body;
}

}  // namespace

std::optional<JournalLine> ProvenLine(std::string_view line) {
    const auto body = ProvenPart(line);
    if (!body) return std::nullopt;
    JournalLine fields;
    for (size_t start = 0;;) {
        // Fields are split at every tab, so an empty body still yields one empty field.
        const size_t tab = body->find('\t', start);
        // When no tab remains, npos as the count takes the rest of the body.
        auto field = DecodeField(body->substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (!field) return std::nullopt;
        fields.push_back(std::move(*field));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<std::string_view> ProvenKind(std::string_view line) {
    const auto body = ProvenPart(line);
    if (!body) return std::nullopt;
    // Returns the first field as written, without decoding it. Kind words need no escapes, so they
    // read the same either way. With no tab, the whole body is the kind.
    return body->substr(0, body->find('\t'));
}

namespace {

using Kind = JournalEntry::Kind;

// WordOf and KindOf both search this table. All seven kinds of the enum are listed in it.
constexpr struct {
    Kind kind;
    std::string_view word;
} kKindWords[] = {
    {Kind::Move, journal_words::kMove},
    {Kind::CreateFolder, journal_words::kCreateFolder},
    {Kind::CreateFile, journal_words::kCreateFile},
    {Kind::DeleteFile, journal_words::kDeleteFile},
    {Kind::RemoveFolder, journal_words::kRemoveFolder},
    {Kind::PassedOver, journal_words::kPassedOver},
    {Kind::NotDone, journal_words::kNotDone},
};

std::string_view WordOf(Kind kind) {
    for (const auto& known : kKindWords)
        if (known.kind == kind) return known.word;
    // Returns an empty view only for a kind value missing from the table.
    return {};
}

// The words are plain ASCII: compared unit by unit, with no conversion per line.
std::optional<Kind> KindOf(std::wstring_view field) {
    for (const auto& known : kKindWords)
        if (std::equal(field.begin(), field.end(), known.word.begin(), known.word.end())) return known.kind;
    return std::nullopt;
}

// The digits of a field that are all hex digits as written; nothing otherwise.
std::optional<uint64_t> HexField(std::wstring_view field, size_t fewest, size_t most) {
    // The length bounds are checked first, which also keeps HexValue within its 64 bits.
    if (field.size() < fewest || field.size() > most) return std::nullopt;
    std::string digits;
    for (const wchar_t c : field) {
        // Without this check, a unit such as U+0141 would narrow to 0x41, "A", and pass as a
        // digit.
        if (c >= 0x80) return std::nullopt;
        digits.push_back(static_cast<char>(c));
    }
    return HexValue(digits);
}

constexpr std::wstring_view kAttributesPrefix = L"0x", kIdentityPrefix = L"id ";
constexpr size_t kVolumeDigits = 8, kIndexDigits = 16;

std::string AttributesField(DWORD attributes) {
    char buffer[16];
    // Writes uppercase digits without padding, so FILE_ATTRIBUTE_ARCHIVE becomes "0x20". A DWORD
    // needs at most 8 digits, so 16 bytes hold the prefix, the digits and the terminator.
    std::snprintf(buffer, sizeof buffer, "0x%lX", static_cast<unsigned long>(attributes));
    return buffer;
}

std::optional<DWORD> AttributesFrom(std::wstring_view field) {
    if (!field.starts_with(kAttributesPrefix)) return std::nullopt;
    // Takes 1 to 8 digits after the prefix, so "0x" alone is refused.
    const auto value = HexField(field.substr(kAttributesPrefix.size()), 1, 8);
    if (!value) return std::nullopt;
    return static_cast<DWORD>(*value);
}

std::string IdentityField(const FileIdentity& identity) {
    char buffer[48];
    // Fixed widths of 8 and 16 zero-padded digits make the field 28 characters long. IdentityFrom
    // checks that length exactly.
    std::snprintf(buffer, sizeof buffer, "id %08lX-%016llX", static_cast<unsigned long>(identity.volume),
                  static_cast<unsigned long long>(identity.index));
    return buffer;
}

std::optional<FileIdentity> IdentityFrom(std::wstring_view field) {
    if (!field.starts_with(kIdentityPrefix)) return std::nullopt;
    field.remove_prefix(kIdentityPrefix.size());
    // After the prefix, the field must be exactly 25 characters, with the dash at position 8.
    if (field.size() != kVolumeDigits + 1 + kIndexDigits || field[kVolumeDigits] != L'-') return std::nullopt;
    const auto volume = HexField(field.substr(0, kVolumeDigits), kVolumeDigits, kVolumeDigits);
    const auto index = HexField(field.substr(kVolumeDigits + 1), kIndexDigits, kIndexDigits);
    if (!volume || !index) return std::nullopt;
    return FileIdentity{static_cast<DWORD>(*volume), *index};
}

// A reason is written as plain words, which encode as they are.
std::string ReasonFrom(const std::wstring& field) { return EncodeField(field); }

}  // namespace

JournalEntry JournalEntry::Move(std::wstring from, std::wstring to, FileIdentity identity) {
    JournalEntry entry;
    entry.kind = Kind::Move;
    entry.path = std::move(from);
    entry.target = std::move(to);
    entry.identity = identity;
    return entry;
}

JournalEntry JournalEntry::Change(Kind kind, std::wstring path, std::optional<DWORD> attributes) {
    JournalEntry entry;
    entry.kind = kind;
    entry.path = std::move(path);
    entry.attributes = attributes;
    return entry;
}

JournalEntry JournalEntry::PassedOver(std::wstring path, std::string reason) {
    JournalEntry entry;
    entry.kind = Kind::PassedOver;
    entry.path = std::move(path);
    entry.reason = std::move(reason);
    return entry;
}

JournalEntry JournalEntry::NotDone(std::string reason) {
    JournalEntry entry;
    entry.kind = Kind::NotDone;
    entry.reason = std::move(reason);
    return entry;
}

bool JournalEntry::IsChange() const {
    return kind == Kind::Move || kind == Kind::CreateFolder || kind == Kind::DeleteFile || kind == Kind::RemoveFolder;
}

std::string SealedLine(const JournalEntry& entry) {
    LineBuilder line;
    // The kind word leads every line, which is what ProvenKind and KindOf read.
    line.Word(WordOf(entry.kind));
    switch (entry.kind) {
        case Kind::NotDone:
            // Reasons go in through Word without encoding, so they must already hold no tab,
            // control character or "%".
            line.Word(entry.reason);
            break;
        case Kind::PassedOver:
            line.Text(entry.path).Word(entry.reason);
            break;
        case Kind::Move:
            line.Text(entry.path).Text(entry.target);
            // The identity field is left out when the identity is unknown. EntryOf then keeps the
            // identity at its default.
            if (entry.identity.Known()) line.Word(IdentityField(entry.identity));
            break;
        case Kind::CreateFolder:
        case Kind::CreateFile:
        case Kind::DeleteFile:
        case Kind::RemoveFolder:
            line.Text(entry.path);
            // The attributes field is written only when attributes are present, giving 2 or 3
            // fields in all.
            if (entry.attributes) line.Word(AttributesField(*entry.attributes));
            break;
    }
    return line.Sealed();
}

std::optional<JournalEntry> EntryOf(const JournalLine& line) {
    // An empty line, or an unknown first field, gives no entry.
    const auto kind = line.empty() ? std::nullopt : KindOf(line[0]);
    if (!kind) return std::nullopt;
    JournalEntry entry;
    entry.kind = *kind;
    const size_t fields = line.size();
    switch (*kind) {
        case Kind::NotDone:
            if (fields != 2) return std::nullopt;
            // The reason is encoded again into the form it was written in; for plain words these
            // are the same bytes.
            entry.reason = ReasonFrom(line[1]);
            return entry;
        case Kind::PassedOver:
            if (fields != 3) return std::nullopt;
            entry.path = line[1];
            entry.reason = ReasonFrom(line[2]);
            return entry;
        case Kind::Move:
            // A move has 3 fields, or 4 when the identity is included.
            if (fields != 3 && fields != 4) return std::nullopt;
            entry.path = line[1];
            entry.target = line[2];
            if (entry.path.empty() || entry.target.empty()) return std::nullopt;
            if (fields == 4) {
                const auto identity = IdentityFrom(line[3]);
                if (!identity) return std::nullopt;
                entry.identity = *identity;
            }
            return entry;
        case Kind::CreateFolder:
        case Kind::CreateFile:
        case Kind::DeleteFile:
        case Kind::RemoveFolder:
            if (fields != 2 && fields != 3) return std::nullopt;
            entry.path = line[1];
            if (entry.path.empty()) return std::nullopt;
            if (fields == 3) {
                // A third field that is no valid attributes field fails the whole entry rather
                // than being ignored.
                entry.attributes = AttributesFrom(line[2]);
                if (!entry.attributes) return std::nullopt;
            }
            return entry;
    }
    // Reached only for a kind value that none of the cases above handles.
    return std::nullopt;
}
