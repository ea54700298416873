/*
 * Holds the one registered host, null until install is called; a later install replaces it.
 */
#include "bridge/HostKit.h"

namespace {
HostKit* gHost = nullptr;
}

void HostKit::install(HostKit* host) { gHost = host; }

HostKit* HostKit::installed() { return gHost; }
