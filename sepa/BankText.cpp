#include "sepa/BankText.h"
