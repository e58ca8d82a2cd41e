// Placeholder: being written.
#include "SettingsStore.h"
