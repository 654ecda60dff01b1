#include "updater/updater_names.h"
