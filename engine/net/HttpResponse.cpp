/*
 * Creates responses through createWithInit, passing on the request they answer.
 */
#include "engine/net/HttpResponse.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

HttpResponse* HttpResponse::create(HttpRequest* request) {
    return createWithInit<HttpResponse>(request);
}

}  // namespace eng
