! comment only
# and another
