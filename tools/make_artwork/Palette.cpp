/*
 * Chooses 256 colours for a drawing and finds the nearest one for a given colour. The constructor
 * fills one array from front to back: fixed colours, then averages from a median cut of the other
 * pixel colours, then greys. Its variable next marks how far the array is filled and so what the
 * following stage may use. Measure scores a box, MedianCut splits the highest-scoring one, and
 * Mean turns a finished box into an entry.
 */
#include "Palette.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace corvane::artwork {

namespace {

struct Counted {
    Rgb colour;
    long count;
};

int ChannelOf(Rgb c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// The eye tells greens apart best and blues worst; weighting the distance that way spends the
// palette where it shows.
long Distance(Rgb a, Rgb b)
{
    const long dr = a.r - b.r;
    const long dg = a.g - b.g;
    const long db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// One box of the median cut: a run of colours in `colours`, with its widest channel.
struct Box {
    std::size_t begin;
    std::size_t end;
    int channel = 0;
    long score = 0;
};

Box Measure(const std::vector<Counted>& colours, std::size_t begin, std::size_t end)
{
    Box box { begin, end };
    long pixels = 0;
    for (std::size_t i = begin; i < end; ++i) {
        pixels += colours[i].count;
    }
    for (int channel = 0; channel < 3; ++channel) {
        int low = 255;
        int high = 0;
        for (std::size_t i = begin; i < end; ++i) {
            low = std::min(low, ChannelOf(colours[i].colour, channel));
            high = std::max(high, ChannelOf(colours[i].colour, channel));
        }
        // A wide box that many pixels fall into is split first.
        const long score = end - begin > 1 ? static_cast<long>(high - low) * pixels : 0;
        // Strictly greater keeps the earlier channel on a tie, red before green before blue.
        // Distinct colours differ in some channel, so a box of two or more scores above 0.
        if (score > box.score) {
            box.channel = channel;
            box.score = score;
        }
    }
    return box;
}

Rgb Mean(const std::vector<Counted>& colours, const Box& box)
{
    long sum[3] = { 0, 0, 0 };
    long pixels = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            sum[channel] += ChannelOf(colours[i].colour, channel) * colours[i].count;
        }
        pixels += colours[i].count;
    }
    // Adding half the divisor rounds to nearest: 10 counted three times and 13 once sum to 43, and
    // (43 + 2) / 4 gives 11.
    auto mean = [&](int channel) { return static_cast<std::uint8_t>((sum[channel] + pixels / 2) / pixels); };
    return { mean(0), mean(1), mean(2) };
}

// Splits the colours into at most `wanted` boxes and returns each box's pixel-weighted mean.
std::vector<Rgb> MedianCut(std::vector<Counted> colours, std::size_t wanted)
{
    std::vector<Box> boxes;
    if (!colours.empty() && wanted > 0) {
        boxes.push_back(Measure(colours, 0, colours.size()));
    }
    while (boxes.size() < wanted) {
        auto widest = std::max_element(
            boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.score < b.score; });
        if (widest->score == 0) {
            break; // Every box holds a single colour: nothing is left to tell apart.
        }
        // A copy, because the box's slot is overwritten below before its old end is used, and
        // push_back may then move the storage.
        const Box box = *widest;
        auto first = colours.begin() + static_cast<long>(box.begin);
        auto last = colours.begin() + static_cast<long>(box.end);
        // The full colour breaks ties in the channel, so the cut does not depend on how std::sort
        // places equal keys.
        std::sort(first, last, [&](const Counted& a, const Counted& b) {
            return std::pair(ChannelOf(a.colour, box.channel), a.colour)
                < std::pair(ChannelOf(b.colour, box.channel), b.colour);
        });
        long total = 0;
        for (auto it = first; it != last; ++it) {
            total += it->count;
        }
        // Cut at the weighted median, keeping at least one colour on each side.
        std::size_t cut = box.begin + 1;
        // Counts 1, 1, 6 total 8: below grows from 1 to 2 and the cut stops at the third colour,
        // which keeps the right side non-empty. Counts 5, 1, 1, 1 stop at once, since 5 * 2 is not
        // less than 8.
        long below = colours[box.begin].count;
        while (cut + 1 < box.end && below * 2 < total) {
            below += colours[cut].count;
            ++cut;
        }
        *widest = Measure(colours, box.begin, cut);
        boxes.push_back(Measure(colours, cut, box.end));
    }
    std::vector<Rgb> means;
    for (const Box& box : boxes) {
        means.push_back(Mean(colours, box));
    }
    std::sort(means.begin(), means.end());
    return means;
}

} // namespace

Palette::Palette(std::span<const Rgb> fixed, std::span<const Rgb> pixels)
{
    std::size_t next = 0;
    for (const Rgb& colour : fixed) {
        if (next == kSize) {
            break;
        }
        entries_[next++] = colour;
    }
    // Searches the filled part only. Unfilled entries are still black, so a black pixel would
    // otherwise count as fixed and be left out of the cut.
    const auto isFixed = [&](Rgb colour) {
        return std::find(entries_.begin(), entries_.begin() + static_cast<long>(next), colour)
            != entries_.begin() + static_cast<long>(next);
    };
    std::map<Rgb, long> histogram;
    for (const Rgb& colour : pixels) {
        ++histogram[colour];
    }
    std::vector<Counted> rest;
    for (const auto& [colour, count] : histogram) {
        if (!isFixed(colour)) {
            rest.push_back({ colour, count });
        }
    }
    for (const Rgb& colour : MedianCut(std::move(rest), kSize - next)) {
        entries_[next++] = colour;
    }
    // Taken before the loop moves next. Three free entries get 0, 127 and 255; a lone one gets
    // 128, which avoids dividing by zero.
    const std::size_t free = kSize - next;
    for (std::size_t i = 0; next < kSize; ++i) {
        const auto level = static_cast<std::uint8_t>(free > 1 ? i * 255 / (free - 1) : 128);
        entries_[next++] = { level, level, level };
    }
}

std::uint8_t Palette::IndexOf(Rgb colour) const
{
    std::size_t best = 0;
    long bestDistance = Distance(colour, entries_[0]);
    for (std::size_t i = 1; i < entries_.size() && bestDistance > 0; ++i) {
        const long distance = Distance(colour, entries_[i]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace corvane::artwork
