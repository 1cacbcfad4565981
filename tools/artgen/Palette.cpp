/*
 * Reduces a picture to an 8-bit palette while keeping chosen colours exact. Quantize gives each
 * exact colour a leading slot, counts the remaining colours in an ordered map, and keeps them all
 * when they fit in the slots left; otherwise MedianCut splits them into boxes whose means Refine
 * moves by k-means. The centres are then sorted and rounded into the palette, and each distinct
 * colour is looked up once to its nearest centre.
 */
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const size_t kMaxColors = 256;
const int kRefineRounds = 6;

// One distinct colour and how many pixels have it; the count weights every mean and error.
struct Bin {
    Rgb8 color;
    double count;
};

struct Centre {
    double r, g, b;
};

// Packs red, green and blue into 24 bits, so a map ordered by key orders colours by red, then
// green, then blue.
uint32_t Key(Rgb8 c) {
    return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

uint8_t Channel(Rgb8 c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

// Green counts most and blue least, roughly as the eye weighs them.
double Distance(const Centre& a, Rgb8 b) {
    double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // A difference of 10 in green alone costs 400, the same 10 in blue 200.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Count-weighted mean; every range passed in holds at least one bin with a count of at least 1, so
// `total` is never zero.
Centre Mean(const std::vector<Bin>& bins, size_t begin, size_t end) {
    Centre sum = {0, 0, 0};
    double total = 0;
    for (size_t i = begin; i < end; ++i) {
        sum.r += bins[i].color.r * bins[i].count;
        sum.g += bins[i].color.g * bins[i].count;
        sum.b += bins[i].color.b * bins[i].count;
        total += bins[i].count;
    }
    return {sum.r / total, sum.g / total, sum.b / total};
}

// Weighted squared error of a range of bins around their mean: the box with
// the most of it is split next.
double Error(const std::vector<Bin>& bins, size_t begin, size_t end) {
    Centre mean = Mean(bins, begin, end);
    double error = 0;
    for (size_t i = begin; i < end; ++i)
        error += Distance(mean, bins[i].color) * bins[i].count;
    return error;
}

struct Range {
    size_t begin, end;
    double error;
};

// Reorders `bins` in place, so Quantize passes a copy; each box is a contiguous range of it.
std::vector<Centre> MedianCut(std::vector<Bin>& bins, size_t budget) {
    std::vector<Range> boxes = {{0, bins.size(), Error(bins, 0, bins.size())}};
    while (boxes.size() < budget) {
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[worst].error)
                worst = i;
        // A copy, since boxes[worst] is overwritten and push_back may reallocate before the split
        // is finished.
        Range box = boxes[worst];
        // The chosen box has the most error, so once it has none no box has any; a box of one bin
        // always has zero error.
        if (box.end - box.begin < 2 || box.error <= 0)
            break;
        // Split along the channel with the widest spread, at the pixel median.
        int channel = 0;
        // Starting below zero makes a box with no spread still pick a channel; ties keep the
        // earlier of red, green, blue.
        int widest = -1;
        for (int c = 0; c < 3; ++c) {
            int low = 255, high = 0;
            for (size_t i = box.begin; i < box.end; ++i) {
                low = std::min<int>(low, Channel(bins[i].color, c));
                high = std::max<int>(high, Channel(bins[i].color, c));
            }
            if (high - low > widest) {
                widest = high - low;
                channel = c;
            }
        }
        // A stable sort keeps bins of equal value in their existing order, so the split is the
        // same on every run.
        std::stable_sort(bins.begin() + box.begin, bins.begin() + box.end,
                         [channel](const Bin& a, const Bin& b) {
                             return Channel(a.color, channel) < Channel(b.color, channel);
                         });
        double total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += bins[i].count;
        double half = 0;
        // Bins are summed until half the pixels are reached; the split falls after that bin and
        // never after the last, so both halves keep a bin. Counts 5, 1, 1, 1 (total 8) reach 5 >=
        // 4 at once, giving boxes of one bin and three.
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            half += bins[i].count;
            split = i + 1;
            if (half >= total / 2)
                break;
        }
        boxes[worst] = {box.begin, split, Error(bins, box.begin, split)};
        boxes.push_back({split, box.end, Error(bins, split, box.end)});
    }
    std::vector<Centre> centres;
    for (const Range& box : boxes)
        centres.push_back(Mean(bins, box.begin, box.end));
    return centres;
}

// Strict comparison gives ties to the lower index; `centres` must not be empty.
size_t Nearest(const std::vector<Centre>& centres, Rgb8 c) {
    size_t best = 0;
    double bestDistance = Distance(centres[0], c);
    for (size_t i = 1; i < centres.size(); ++i) {
        double d = Distance(centres[i], c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Each round assigns every bin to its nearest centre and moves each centre to the weighted mean of
// its bins; a centre that gets no bins stays where it is.
void Refine(const std::vector<Bin>& bins, std::vector<Centre>& centres) {
    for (int round = 0; round < kRefineRounds; ++round) {
        std::vector<Centre> sums(centres.size(), Centre{0, 0, 0});
        std::vector<double> counts(centres.size(), 0);
        for (const Bin& bin : bins) {
            size_t i = Nearest(centres, bin.color);
            sums[i].r += bin.color.r * bin.count;
            sums[i].g += bin.color.g * bin.count;
            sums[i].b += bin.color.b * bin.count;
            counts[i] += bin.count;
        }
        for (size_t i = 0; i < centres.size(); ++i)
            if (counts[i] > 0)
                centres[i] = {sums[i].r / counts[i], sums[i].g / counts[i], sums[i].b / counts[i]};
    }
}

uint8_t RoundChannel(double v) {
    // Clamps, then rounds half away from zero: 127.5 gives 128, 300 gives 255, -3 gives 0.
    return uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
}

} // namespace

Rgb8 ToRgb8(const Color& c) {
    return {RoundChannel(c.r), RoundChannel(c.g), RoundChannel(c.b)};
}

IndexedImage Quantize(const Raster& picture, const std::vector<Rgb8>& exact) {
    IndexedImage image;
    image.width = picture.Width();
    image.height = picture.Height();
    image.palette = exact;

    std::map<uint32_t, size_t> exactIndex;
    for (size_t i = 0; i < exact.size(); ++i)
        exactIndex[Key(exact[i])] = i;

    // Histogram of the other colours, in a fixed order so that the output
    // is the same on every run.
    std::map<uint32_t, double> histogram;
    std::vector<Rgb8> pixels;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb8 c = ToRgb8(picture.At(x, y));
            pixels.push_back(c);
            if (!exactIndex.count(Key(c)))
                histogram[Key(c)] += 1;
        }
    }
    std::vector<Bin> bins;
    for (const auto& entry : histogram)
        bins.push_back(
            {{uint8_t(entry.first >> 16), uint8_t(entry.first >> 8), uint8_t(entry.first)},
             entry.second});

    std::vector<Centre> centres;
    size_t budget = kMaxColors - exact.size();
    // When the other colours fit in the slots left after the exact ones, each becomes its own
    // centre and nothing is lost.
    if (bins.size() <= budget) {
        for (const Bin& bin : bins)
            centres.push_back({double(bin.color.r), double(bin.color.g), double(bin.color.b)});
    } else if (!bins.empty()) {
        std::vector<Bin> work = bins;
        centres = MedianCut(work, budget);
        Refine(bins, centres);
    }
    // Orders the palette by the same weighted brightness Distance uses, then by red, green and
    // blue, so equal inputs give the same palette.
    std::sort(centres.begin(), centres.end(), [](const Centre& a, const Centre& b) {
        double la = 3 * a.r + 4 * a.g + 2 * a.b, lb = 3 * b.r + 4 * b.g + 2 * b.b;
        return la != lb ? la < lb : (a.r != b.r ? a.r < b.r : (a.g != b.g ? a.g < b.g : a.b < b.b));
    });
    for (const Centre& c : centres)
        image.palette.push_back({RoundChannel(c.r), RoundChannel(c.g), RoundChannel(c.b)});

    std::map<uint32_t, uint8_t> lookup;
    for (const auto& entry : exactIndex)
        lookup[entry.first] = uint8_t(entry.second);
    // Centres are looked up after sorting, so exact.size() + Nearest matches the palette order
    // just written; Nearest compares the unrounded centres. Exact colours never reach this loop,
    // since the histogram skips them.
    for (const Bin& bin : bins)
        lookup[Key(bin.color)] = uint8_t(exact.size() + Nearest(centres, bin.color));
    // Every pixel's key is in `lookup`: it is either an exact colour or was counted into the
    // histogram.
    for (const Rgb8& c : pixels)
        image.indices.push_back(lookup[Key(c)]);
    return image;
}
