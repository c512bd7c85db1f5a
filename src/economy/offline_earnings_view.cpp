#include "economy/offline_earnings_view.h"

namespace ink {

Ref<OfflineEarningsView> OfflineEarningsView::inst;

}  // namespace ink
