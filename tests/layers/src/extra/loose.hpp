// A folder of src/ that no layer line names: refused.
#pragma once
