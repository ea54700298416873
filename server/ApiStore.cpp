#include "server/ApiStore.h"

namespace server {

ApiStore::~ApiStore() = default;

}  // namespace server
