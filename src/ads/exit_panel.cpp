/*
 * Carries out the exit confirmation's answers: quitting goes through the publisher service, if
 * there is one; cancelling deactivates the panel's object.
 */
#include "ads/exit_panel.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/game_services.h"
#include "services/publisher_service.h"

namespace ink {

void ExitPanel::SureClick() {
  if (PublisherService* p = publisherOf(engine())) p->quitApplication();
}

void ExitPanel::CancleClick() {
  gameObject().setActive(false);
}

template class ComponentT<ExitPanel>;

}  // namespace ink
