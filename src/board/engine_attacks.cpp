#include "board/engine_attacks.h"

namespace tolvane {

int white_attacks(Square target) { return attacks<White>(bd, target); }
int black_attacks(Square target) { return attacks<Black>(bd, target); }
int count_white_attackers(Square target) { return count_attackers<White>(bd, target); }
int count_black_attackers(Square target) { return count_attackers<Black>(bd, target); }

}  // namespace tolvane
