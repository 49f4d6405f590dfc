/*
 * Initialises feedback players, searching afresh at every enable so that newly added ones are
 * included.
 */
#include "services/FeedBackAutoInitializer.h"

#include "platform/feedback/FeedbackPlayer.h"

namespace bc {

void FeedBackAutoInitializer::OnEnable() {
    for (FeedbackPlayer* player : GetComponentsInChildren<FeedbackPlayer>()) player->Initialization();
}

}  // namespace bc
