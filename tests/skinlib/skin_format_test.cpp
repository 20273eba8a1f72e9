// Our skin format's reader, over whole skins and damaged ones.
#include "skinlib/skin_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A complete skin: every colour and size, plus optional entries.
Bytes BuildSkin(const std::function<void(Bytes&, int&)>& extra = {}) {
    // Body entries are tag, length, then data. Colour i gets tag 0x10 + i with R = i, G 0x20 and B
    // 0x30. Metric i gets tag 0x40 + i with the least value of its range.
    Bytes body;
    // Passed by reference to `extra`, so appended entries are counted in the header too.
    int count = 0;
    for (std::size_t i = 0; i < kSkinColourCount; ++i) {
        body.insert(body.end(), {static_cast<std::uint8_t>(0x10 + i), 3, static_cast<std::uint8_t>(i), 0x20, 0x30});
        ++count;
    }
    for (std::size_t i = 0; i < kSkinMetricCount; ++i) {
        const int value = kMetricRanges[i].least;
        // Two bytes, low byte first: a value of 300 is written as 0x2C, 0x01.
        body.insert(body.end(), {static_cast<std::uint8_t>(0x40 + i), 2, static_cast<std::uint8_t>(value & 0xFF),
                                 static_cast<std::uint8_t>(value >> 8)});
        ++count;
    }
    if (extra) extra(body, count);
    // The header is the magic followed by the entry count as two little-endian bytes, which is 8
    // bytes in all by the offsets used below.
    Bytes skin(std::begin(kSkinMagic), std::end(kSkinMagic));
    skin.push_back(static_cast<std::uint8_t>(count & 0xFF));
    skin.push_back(static_cast<std::uint8_t>(count >> 8));
    skin.insert(skin.end(), body.begin(), body.end());
    return skin;
}

// Adds one whole entry and bumps the count, keeping the header in step with the body.
void Append(Bytes& body, int& count, Bytes entry) {
    body.insert(body.end(), entry.begin(), entry.end());
    ++count;
}

TEST(SkinFormatTest, ReadsColoursAsRedGreenBlueAndSizesLittleEndian) {
    const auto look = ReadSkin(BuildSkin([](Bytes& body, int& count) {
        Append(body, count, {0x01, 4, 'T', 'e', 'a', 'l'});
        Append(body, count, {0x02, 4, 'A', 0, 'r', 0});
    }));
    ASSERT_TRUE(look.has_value());
    // Packed as B << 16 | G << 8 | R, so the first colour's entry (R 0, G 0x20, B 0x30) reads
    // 0x302000.
    EXPECT_EQ(look->Colour(SkinColour::Caption), 0x302000u);  // R 0, G 0x20, B 0x30
    // Its R byte is the colour's index, 0x19, which becomes the lowest byte.
    EXPECT_EQ(look->Colour(SkinColour::EditBorder), 0x302019u);
    EXPECT_EQ(look->Metric(SkinMetric::CaptionHeight), 16);
    EXPECT_EQ(look->Metric(SkinMetric::FontWeight), 100);
    // Tag 0x01 holds the name as single bytes, and tag 0x02 holds the font face as UTF-16 units,
    // low byte first: 'A', 0, 'r', 0 gives u"Ar".
    EXPECT_EQ(look->name, "Teal");
    EXPECT_EQ(look->fontFace, u"Ar");
}

TEST(SkinFormatTest, PassesOverEntriesOfTagsItDoesNotKnow) {
    // Tag 0x7F is not a known tag, and its three data bytes are skipped as its length says.
    const auto look = ReadSkin(BuildSkin([](Bytes& body, int& count) { Append(body, count, {0x7F, 3, 1, 2, 3}); }));
    EXPECT_TRUE(look.has_value());
}

struct DamagedCase {
    const char* name;
    std::function<Bytes()> make;
};
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedSkinTest : public testing::TestWithParam<DamagedCase> {};

// Every damaged input must make ReadSkin return an empty optional.
TEST_P(DamagedSkinTest, IsNoSkin) { EXPECT_FALSE(ReadSkin(GetParam().make()).has_value()); }

// Corrupts one byte of an otherwise complete skin.
Bytes WithByte(std::size_t at, std::uint8_t value) {
    Bytes skin = BuildSkin();
    skin[at] = value;
    return skin;
}

// A complete skin whose size `tag` holds `value`.
Bytes WithMetric(std::uint8_t tag, int value) {
    Bytes skin = BuildSkin();
    // Metric entries start after the 8-byte header and all the 5-byte colour entries, and are 4
    // bytes each. Tag 0x41 is therefore 4 bytes past the first metric, and its value bytes are at
    // +2 and +3.
    const std::size_t at = 8 + kSkinColourCount * 5 + (tag - 0x40) * 4;
    skin[at + 2] = static_cast<std::uint8_t>(value & 0xFF);
    skin[at + 3] = static_cast<std::uint8_t>(value >> 8);
    return skin;
}

// Offsets into BuildSkin(): header 8 bytes, then the first colour entry (tag, length, R, G, B).
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSkinTest,
    testing::Values(DamagedCase{"empty", [] { return Bytes{}; }},
                    DamagedCase{"header alone", [] { return Bytes(std::begin(kSkinMagic), std::end(kSkinMagic)); }},
                    DamagedCase{"wrong magic", [] { return WithByte(1, 's'); }},
                    DamagedCase{"other format version", [] { return WithByte(5, 0x04); }},
                    DamagedCase{"cut in the middle of an entry",
                                [] {
                                    Bytes skin = BuildSkin();
                                    // Drops the high byte of the last metric entry, so the final
                                    // entry is one byte short.
                                    skin.resize(skin.size() - 1);
                                    return skin;
                                }},
                    DamagedCase{"bytes after the table",
                                [] {
                                    Bytes skin = BuildSkin();
                                    // A trailing byte after every counted entry must also be
                                    // rejected, not ignored.
                                    skin.push_back(0);
                                    return skin;
                                }},
                    DamagedCase{"more entries counted than present", [] { return WithByte(6, 32); }},
                    DamagedCase{"colour of the wrong size", [] { return WithByte(9, 4); }},
                    DamagedCase{"entry longer than the file", [] { return WithByte(9, 0xFF); }},
                    DamagedCase{"a required colour missing",
                                [] {
                                    Bytes skin = BuildSkin();
                                    skin[8] = 0x7F;  // the caption colour becomes an unknown entry
                                    return skin;
                                }},
                    DamagedCase{"a colour given twice",
                                [] { return BuildSkin([](Bytes& b, int& n) {
                                         // Tag 0x10 is already written by BuildSkin, so the
                                         // caption colour appears twice.
                                         Append(b, n, {0x10, 3, 1, 2, 3});
                                     }); }},
                    DamagedCase{"size below its range", [] { return WithMetric(0x40, 15); }},
                    DamagedCase{"size above its range", [] { return WithMetric(0x41, 9); }},
                    DamagedCase{"font name of odd length",
                                [] {
                                    // Three bytes cannot hold whole UTF-16 units.
                                    return BuildSkin([](Bytes& b, int& n) { Append(b, n, {0x02, 3, 'A', 0, 'r'}); });
                                }},
                    DamagedCase{"font name with a zero unit",
                                [] {
                                    // The second unit is zero, which the reader must refuse inside
                                    // a font name.
                                    return BuildSkin([](Bytes& b, int& n) { Append(b, n, {0x02, 4, 'A', 0, 0, 0}); });
                                }}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
        // gtest test names may hold only letters, digits and underscores, so "header alone"
        // becomes header_alone.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
