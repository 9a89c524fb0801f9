jqx2k seq ni ni_      1     20 Y Y N N N
