#include "board/engine_attacks.h"

namespace tolvane {

int white_attacks(Square target) { return attacks<White>(target); }
int black_attacks(Square target) { return attacks<Black>(target); }
int count_white_attackers(Square target) { return count_attackers<White>(target); }
int count_black_attackers(Square target) { return count_attackers<Black>(target); }

}  // namespace tolvane
