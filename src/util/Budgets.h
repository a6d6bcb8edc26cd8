#pragma once
// Every input the program reads has a budget here, checked before the costly work starts: a file
// over its budget reads as a damaged one. Each figure comes from what the program really needs,
// with room to spare, so that no honest file comes near it and no hostile one costs more than a
// few dozen megabytes or a fraction of a second. The README's Robustness section lists them.
#include <cstdint>

namespace pw::budget {

// ---- INI files (plans, config.cfg) ----
// A full plan (9999 entries, 9999 sleep periods) is about 0.8 MiB on disk and 30 012 lines.
inline constexpr std::uint64_t kIniFileBytes = 4u << 20;
// Lines of any kind (blank lines, comments, lines without meaning included).
inline constexpr std::uint64_t kIniLines = 65536;
// Key lines (the full plan has 30 008) and section lines (a plan has 3, config.cfg 4).
inline constexpr std::uint64_t kIniKeys = 32768;
inline constexpr std::uint64_t kIniSections = 256;

// ---- pictures (skins, cursors, icons) ----
// The skins' pictures are 61 × 61 and 42 × 22, the cursors 32 × 32, the window icon 256 × 256.
inline constexpr int kPictureSide = 256;
inline constexpr std::int64_t kPicturePixels = 256 * 256;
// What one skin may decode in all (25 pictures at their largest), and the decoder's own wall.
inline constexpr std::int64_t kSkinPixels = 25 * kPicturePixels;
inline constexpr int kDecoderAllocationMiB = 1; // a 256 × 256 picture is 256 KiB in 32 bits
// A picture file on disk: the same as its download cap.
inline constexpr std::uint64_t kPictureFileBytes = 1u << 20;

// ---- downloads ----
inline constexpr std::int64_t kDownloadPictureBytes = 1 << 20;
inline constexpr std::int64_t kDownloadVersionBytes = 4096; // "1.0.1" is five bytes
// One limit for the whole exchange, connection and headers included.
inline constexpr int kDownloadMilliseconds = 15000;

// ---- outputs ----
// A FIFO or device written through: a reader that takes nothing for this long fails the write.
inline constexpr int kOutputStallMilliseconds = 10000;

// ---- left-overs ----
// A temporary file of a save is written within a second; one an hour old belongs to a save
// that was killed.
inline constexpr int kStaleTempFileSeconds = 3600;

} // namespace pw::budget
