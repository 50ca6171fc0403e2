// One sample station's settings, with every kind of value set (a negative
// logbufsize, cutgraph flags, cutlines, links with and without a password):
// for the tests of the stored form and for the fuzz targets' seeds.
#pragma once

#include "config/settings.h"

namespace orvane::testing {

Settings SampleSettings();

}  // namespace orvane::testing
