/*
 * Judges a drive letter by following substitutions to the drive behind it, then applying a media
 * and FAT rule to that drive's parameters.
 */
#include "archive/diskette.h"

namespace felm {
namespace {

bool IsDriveLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

}  // namespace

bool LooksLikeDiskette(const DriveParameters& p) {
  if (p.fats <= 1) return false;
  if (p.media >= 0xF9) return !(p.media == 0xFD && p.sectors_per_fat != 2);
  return p.media == 0xF0 && p.highest_cluster == 2848;
}

bool IsDisketteDrive(DriveInformation& drives, char letter) {
  // Substitutions could point at each other; 26 letters end any chain.
  for (int hops = 0; hops < 26 && IsDriveLetter(letter); ++hops) {
    DriveParameters parameters;
    if (!drives.Query(letter, &parameters)) return false;
    // A drive naming itself, or no valid letter, ends the chain: D: reporting C, then C: reporting
    // C, judges C:.
    if (parameters.block_letter == letter || !IsDriveLetter(parameters.block_letter)) {
      return LooksLikeDiskette(parameters);
    }
    letter = parameters.block_letter;
  }
  return false;
}

}  // namespace felm
