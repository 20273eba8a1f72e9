// Text searches by character, splitting, and the message-pumping pause.
#include "toolkit/text.h"

#include <windows.h>

#include <cstdint>

#include "toolkit/handle.h"

namespace {

// Code page 936: 0x80 (the euro sign) and 0xFF stand alone; only 0x81..0xFE
// start a two-byte character, whose second byte is 0x40..0xFE but not 0x7F.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

}  // namespace

size_t CharacterLength(const Text& text, size_t position) {
    if (position + 1 >= text.size()) return 1;
    const auto first = static_cast<unsigned char>(text[position]);
    const auto second = static_cast<unsigned char>(text[position + 1]);
    return IsLeadByte(first) && IsTrailByte(second) ? 2 : 1;
}

bool EndsWithBackslash(const Text& path) {
    size_t last = 0;
    for (size_t position = 0; position < path.size(); position += CharacterLength(path, position)) last = position;
    return last + 1 == path.size() && path[last] == '\\';
}

namespace {

// Positions where `marker` matches, stepping by whole characters so the
// second byte of a double-byte character is never taken for a marker.
template <typename Visit>
void ForEachMatch(const Text& text, const Text& marker, Visit visit) {
    if (marker.empty()) return;
    size_t position = 0;
    while (position < text.size()) {
        if (text.compare(position, marker.size(), marker) == 0) {
            if (!visit(position)) return;
            position += marker.size();
        } else {
            position += CharacterLength(text, position);
        }
    }
}

}  // namespace

size_t FindFirst(const Text& text, const Text& marker) {
    size_t first = Text::npos;
    ForEachMatch(text, marker, [&](size_t position) {
        first = position;
        return false;
    });
    return first;
}

size_t FindLast(const Text& text, const Text& marker) {
    size_t last = Text::npos;
    ForEachMatch(text, marker, [&](size_t position) {
        last = position;
        return true;
    });
    return last;
}

Text TextAfter(const Text& text, const Text& marker) {
    const size_t last = FindLast(text, marker);
    return last == Text::npos ? Text() : text.substr(last + marker.size());
}

Text TextBefore(const Text& text, const Text& marker) {
    const size_t first = FindFirst(text, marker);
    return first == Text::npos ? Text() : text.substr(0, first);
}

int SplitText(const Text& text, const Text& separator, TextArray& array) {
    array.clear();
    size_t cut = 0;
    const auto keep = [&](size_t end) {
        if (end > cut) array.push_back(text.substr(cut, end - cut));
    };
    ForEachMatch(text, separator, [&](size_t position) {
        keep(position);
        cut = position + separator.size();
        return true;
    });
    keep(text.size());
    return static_cast<int>(array.size());
}
