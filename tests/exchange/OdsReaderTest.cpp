#include "ImportFixture.h"
