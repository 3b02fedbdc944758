#include "board/shared_tables.h"

#include <cstdlib>

#include "board/setup.h"

namespace tolvane {

void fill_game_tables() {
  for (int a = 21; a <= 98; ++a) {
    for (int b = 21; b <= 98; ++b) {
      const int ranks = std::abs(a / 10 - b / 10);
      const int files = std::abs(a % 10 - b % 10);
      rank_distance[a * DISTANCE_STRIDE + b] = ranks;
      file_distance[a * DISTANCE_STRIDE + b] = files;
      proximity_bonus[a * DISTANCE_STRIDE + b] = (5 - files - ranks) * 12;
    }
  }
  fill_capture_score();
  for (int d = 0; d < 64; ++d) depth_bonus[d] = d < 16 ? d * d : 256;
}

}  // namespace tolvane
