#pragma once

// Resource ids of qinghe-keygen.rc and qinghe-keygen-cli.rc; plain defines, because the
// resource compiler reads them too.
#define kProgramIconId 1
