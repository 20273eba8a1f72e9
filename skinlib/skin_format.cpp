// Our skin file format: the reader that turns a skin's bytes into the look it describes.
#include "skinlib/skin_format.h"

#include <algorithm>
#include <bitset>

namespace {

// The tags of each group run on from the first member of its enum. Subtracting these bases gives
// the index into colours, metrics and kMetricRanges.
constexpr std::uint8_t kFirstColour = static_cast<std::uint8_t>(SkinColour::Caption);
constexpr std::uint8_t kFirstMetric = static_cast<std::uint8_t>(SkinMetric::CaptionHeight);
constexpr std::size_t kMaxFontBytes = 62;  // 31 UTF-16 units, what LOGFONT holds besides its zero

// So colour tags run from 0x10 to 0x29, and metric tags from 0x40 to 0x44.
bool IsColourTag(std::uint8_t tag) { return tag >= kFirstColour && tag < kFirstColour + kSkinColourCount; }
bool IsMetricTag(std::uint8_t tag) { return tag >= kFirstMetric && tag < kFirstMetric + kSkinMetricCount; }

// Reads one known entry into `look`; false when its size or value is not allowed.
bool ReadEntry(std::uint8_t tag, std::span<const std::uint8_t> data, SkinLook& look) {
    if (IsColourTag(tag)) {
        if (data.size() != 3) return false;
        // Three bytes in file order R, G, B become 0x00BBGGRR.
        look.colours[tag - kFirstColour] = data[0] | (data[1] << 8) | (data[2] << 16);  // R, G, B
        return true;
    }
    if (IsMetricTag(tag)) {
        if (data.size() != 2) return false;
        // A little-endian 16-bit value, checked against its tag's range. For example, tag 0x41
        // uses {1, 8}, so a border width of 9 rejects the whole skin.
        const int value = data[0] | (data[1] << 8);
        const MetricRange range = kMetricRanges[tag - kFirstMetric];
        if (value < range.least || value > range.most) return false;
        look.metrics[tag - kFirstMetric] = value;
        return true;
    }
    // The name takes any bytes, including none.
    if (tag == kSkinNameTag) {
        look.name.assign(data.begin(), data.end());
        return true;
    }
    // kSkinFontTag
    if (data.empty() || data.size() % 2 != 0 || data.size() > kMaxFontBytes) return false;
    look.fontFace.clear();
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) return false;
        look.fontFace.push_back(unit);
    }
    return true;
}

}  // namespace

std::optional<SkinLook> ReadSkin(std::span<const std::uint8_t> bytes) {
    // The header is the magic followed by a two-byte entry count, little-endian at offsets 6 and
    // 7.
    constexpr std::size_t kHeaderSize = sizeof(kSkinMagic) + 2;
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kSkinMagic), std::end(kSkinMagic), bytes.begin()))
        return std::nullopt;
    const std::size_t count = bytes[6] | (bytes[7] << 8);
    std::bitset<256> seen;
    SkinLook look;
    std::size_t at = kHeaderSize;
    for (std::size_t entry = 0; entry < count; ++entry) {
        // at never exceeds bytes.size(), so this subtraction cannot wrap. Each entry is a tag
        // byte, a length byte and up to 255 data bytes.
        if (bytes.size() - at < 2) return std::nullopt;
        const std::uint8_t tag = bytes[at];
        const std::size_t length = bytes[at + 1];
        at += 2;
        if (bytes.size() - at < length) return std::nullopt;
        const bool known = IsColourTag(tag) || IsMetricTag(tag) || tag == kSkinNameTag || tag == kSkinFontTag;
        if (known) {
            // A known tag given twice rejects the skin. Unknown tags are skipped and may repeat.
            if (seen[tag] || !ReadEntry(tag, bytes.subspan(at, length), look)) return std::nullopt;
            seen[tag] = true;
        }
        at += length;
    }
    // Bytes left after the last counted entry reject the skin.
    if (at != bytes.size()) return std::nullopt;
    // Every colour and every metric must be present. The name and the font face are optional and
    // stay empty when absent.
    for (std::size_t i = 0; i < kSkinColourCount; ++i)
        if (!seen[kFirstColour + i]) return std::nullopt;
    for (std::size_t i = 0; i < kSkinMetricCount; ++i)
        if (!seen[kFirstMetric + i]) return std::nullopt;
    return look;
}
