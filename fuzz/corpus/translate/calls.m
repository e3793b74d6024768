[a, s.f] = f(w{1}, 1:2:9);
b = pkg.Cls.prop.m(3) || ~a;
