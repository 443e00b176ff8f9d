#include "sepa/GermanIban.h"
