#pragma once

// Resource ids of qinghe-passgen.rc and qinghe-passgen-cli.rc; plain defines, because the
// resource compiler reads them too.
#define kProgramIconId 1
