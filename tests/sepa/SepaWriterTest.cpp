#include "sepa/SepaWriter.h"

#include <gtest/gtest.h>
