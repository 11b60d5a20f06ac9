#pragma once
// Writes map databases (mapdata.mdb): a small hand-built one for tests
// (FixtureMap) and a large invented one for trying the viewer (generateMap).
#include "tools/fixturemap.h"
#include "tools/generator.h"
