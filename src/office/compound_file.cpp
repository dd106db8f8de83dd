/*
 * Wraps one stream in a version-3 compound file. The layout is the header, the stream's sectors,
 * one directory sector, the FAT sectors, then any DIFAT sectors, with sector n at file offset 512
 * * (n + 1). The FAT and DIFAT counts are found by iteration, since each added sector must itself
 * be covered by the FAT.
 */
#include "office/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "office/biff8_stream.h"

namespace nimbo::office {
namespace {

using biff8::Bytes;

constexpr std::size_t kSector = 512;
constexpr std::size_t kIdsPerSector = kSector / 4;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kMiniStreamCutoff = 4096;

// Special FAT entries marking DIFAT sectors, FAT sectors, chain ends and free sectors. kNoStream
// marks an absent directory link.
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Rounds up: 4096 bytes take 8 sectors and 4097 take 9.
std::size_t sectorsFor(std::size_t bytes) {
    return (bytes + kSector - 1) / kSector;
}

// A 128-byte directory entry. The name length counts bytes including the terminating null, so
// "Workbook" gives 18. An empty name gives 0, for unused entries.
Bytes directoryEntry(std::u16string_view name, std::uint8_t type, std::uint32_t child,
                     std::uint32_t start, std::uint32_t size) {
    Bytes b;
    for (std::size_t i = 0; i < 32; ++i) b.u16(i < name.size() ? name[i] : 0);
    b.u16(name.empty() ? 0 : static_cast<std::uint16_t>((name.size() + 1) * 2));
    b.u8(type).u8(1);                 // black node
    b.u32(kNoStream).u32(kNoStream);  // no siblings
    b.u32(child);
    for (int i = 0; i < 4; ++i) b.u32(0);  // class id
    b.u32(0);                              // state bits
    b.u32(0).u32(0).u32(0).u32(0);         // creation and modification times
    b.u32(start).u32(size).u32(0);
    return b;
}

}  // namespace

std::string buildCompoundFile(std::u16string_view streamName, std::string_view stream) {
    // Version 3 stores stream sizes in 32 bits and sector numbers below 0xFFFFFFFA.
    if (stream.size() > 0x7FFFFFFF)
        throw Error("Arquivo grande demais para o formato Excel 97-2003.");
    // Padding to 4096 bytes keeps the stream out of the mini stream. The padded size is also the
    // size recorded in the directory.
    const std::size_t streamSize = std::max(stream.size(), kMiniStreamCutoff);
    const std::size_t streamSectors = sectorsFor(streamSize);
    const std::size_t directorySector = streamSectors;

    // The FAT covers every sector, its own and the DIFAT's included.
    std::size_t fatSectors = 1, difatSectors = 0;
    // A 4096-byte stream needs 8 stream sectors, 1 directory sector and 1 FAT sector, 10 in total,
    // which needs 1 FAT sector and no DIFAT, so the loop stops on its first pass. Larger streams
    // repeat until both counts stop changing.
    for (;;) {
        const std::size_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::size_t neededFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // Computes ceil((neededFat - 109) / 127), since each DIFAT sector lists 127 FAT sectors
        // plus a link to the next.
        const std::size_t neededDifat =
            neededFat > kHeaderDifatEntries
                ? (neededFat - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const std::size_t firstFat = directorySector + 1;
    const std::size_t firstDifat = firstFat + fatSectors;

    std::vector<std::uint32_t> fat(fatSectors * kIdsPerSector, kFreeSect);
    // The stream occupies sectors 0 to streamSectors - 1, each pointing to the next, with the last
    // one ending the chain.
    for (std::size_t i = 0; i < streamSectors; ++i) {
        fat[i] = i + 1 == streamSectors ? kEndOfChain : static_cast<std::uint32_t>(i + 1);
    }
    fat[directorySector] = kEndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSect;
    for (std::size_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;

    Bytes file;
    file.str().reserve(kSector * (1 + firstDifat + difatSectors));
    file.u32(0xE011CFD0).u32(0xE11AB1A1);      // signature
    file.u32(0).u32(0).u32(0).u32(0);          // class id
    file.u16(0x003E).u16(0x0003).u16(0xFFFE);  // version 3, little-endian
    file.u16(9).u16(6);                        // 512-byte sectors, 64-byte mini sectors
    file.u16(0).u32(0);                        // reserved
    file.u32(0);                               // directory sectors (always 0 in version 3)
    file.u32(static_cast<std::uint32_t>(fatSectors));
    file.u32(static_cast<std::uint32_t>(directorySector));
    file.u32(0);  // transaction signature
    file.u32(kMiniStreamCutoff);
    file.u32(kEndOfChain).u32(0);  // no mini FAT
    // The first DIFAT sector, or the end-of-chain mark when the header's 109 entries list every
    // FAT sector.
    file.u32(difatSectors ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    file.u32(static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
        file.u32(i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFreeSect);
    }

    file.raw(stream);
    // Zero-pads the stream to whole sectors so the directory starts exactly at sector
    // directorySector.
    file.str().resize(kSector + streamSectors * kSector, '\0');

    // The root's child is entry 1, the stream. It has no mini stream, hence the end-of-chain start
    // and size 0. The two empty entries complete the 512-byte directory sector.
    file.raw(directoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0).str());
    file.raw(
        directoryEntry(streamName, 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize)).str());
    file.raw(directoryEntry({}, 0, kNoStream, 0, 0).str());
    file.raw(directoryEntry({}, 0, kNoStream, 0, 0).str());

    // The FAT is written immediately after the directory sector, which is where firstFat says it
    // is.
    for (const std::uint32_t next : fat) file.u32(next);

    // FAT sectors past the header's 109 are listed in DIFAT sectors of 127 entries and a link.
    std::size_t listed = kHeaderDifatEntries;
    for (std::size_t d = 0; d < difatSectors; ++d) {
        for (std::size_t i = 0; i + 1 < kIdsPerSector; ++i, ++listed) {
            file.u32(listed < fatSectors ? static_cast<std::uint32_t>(firstFat + listed)
                                         : kFreeSect);
        }
        file.u32(d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1)
                                      : kEndOfChain);
    }
    // The buffer is moved out rather than copied.
    return std::move(file.str());
}

}  // namespace nimbo::office
