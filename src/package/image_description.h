#pragma once

#include "package/loaded_program.h"
#include "package/package_settings.h"

namespace isp {

// Reads the description and language of the deciphered image from its header
// at the class's header offset. Images of the A classes may lack that
// header; they are then told by a second header before their tail or by the
// tail check, which also decides their clock rate.
// Writes progDesc, progLang and, for the A classes, is24MHz.
void DescribeImage(LoadedProgram& program, const PackageSettings& settings);

}  // namespace isp
