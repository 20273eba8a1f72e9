#pragma once
// Our skin file format: the reader that turns a skin's bytes into the look it describes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Colours of a look, by their tag in the file (0x10 on).
enum class SkinColour : std::uint8_t {
    Caption = 0x10,
    CaptionInactive,
    CaptionText,
    CaptionTextInactive,
    Border,
    ButtonHover,
    ButtonPressed,
    CloseHover,
    Face,
    FaceText,
    ListBack,
    ListText,
    ListAlternate,
    SelectionBack,
    SelectionText,
    HeaderBack,
    HeaderText,
    HeaderLine,
    ProgressTrack,
    ProgressFill,
    ButtonFace,
    ButtonText,
    ButtonBorder,
    EditBack,
    EditText,
    EditBorder,
};
inline constexpr std::size_t kSkinColourCount = 26;

// Sizes of a look in pixels at 96 dots per inch, by their tag (0x40 on), with the range a file may give.
enum class SkinMetric : std::uint8_t {
    CaptionHeight = 0x40,
    BorderWidth,
    ButtonWidth,
    FontHeight,
    FontWeight,
};
inline constexpr std::size_t kSkinMetricCount = 5;

struct MetricRange {
    int least, most;
};
inline constexpr MetricRange kMetricRanges[kSkinMetricCount] = {{16, 64}, {1, 8}, {16, 64}, {8, 40}, {100, 900}};

// The other tags: optional texts.
inline constexpr std::uint8_t kSkinNameTag = 0x01;  // UTF-8
inline constexpr std::uint8_t kSkinFontTag = 0x02;  // UTF-16LE face name

inline constexpr std::uint8_t kSkinMagic[6] = {'.', 'S', 'H', 'E', 0x00, 0x03};

struct SkinLook {
    std::array<std::uint32_t, kSkinColourCount> colours{};  // 0x00BBGGRR, as the system's COLORREF
    std::array<int, kSkinMetricCount> metrics{};
    std::string name;
    std::u16string fontFace;  // empty: the system's choice

    std::uint32_t Colour(SkinColour colour) const {
        return colours[static_cast<std::size_t>(colour) - static_cast<std::size_t>(SkinColour::Caption)];
    }
    int Metric(SkinMetric metric) const {
        return metrics[static_cast<std::size_t>(metric) - static_cast<std::size_t>(SkinMetric::CaptionHeight)];
    }
};

// The look in `bytes`; nothing when they are not a whole, consistent skin of
// this format (wrong header, cut short, an entry out of bounds, a known entry
// of the wrong size or given twice, a required one missing, a size out of its
// range, bytes after the table). Entries of unknown tags are passed over.
std::optional<SkinLook> ReadSkin(std::span<const std::uint8_t> bytes);
