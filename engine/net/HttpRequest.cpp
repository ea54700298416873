/*
 * Creates requests through the shared createWithInit helper, which needs no arguments here.
 */
#include "engine/net/HttpRequest.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

HttpRequest* HttpRequest::create() { return createWithInit<HttpRequest>(); }

}  // namespace eng
