#pragma once
// The event that comes with touch callbacks. It carries nothing today; it exists so handlers
// keep the usual (Touch*, Event*) shape.
namespace eng {

class Event {};

}  // namespace eng
