classdef (Sealed) Account < handle & pkg.mixin.Copyable
    properties (Access = private)
        Balance = 0
        Owner
    end
    properties (Constant)
        Rate = 0.05;
    end
    events
        LowBalance
    end
    methods
        function obj = Account(owner, balance)
            if nargin > 0
                obj.Owner = owner;
                obj.Balance = balance;
            end
        end
        function deposit(obj, amount)
            obj.Balance = obj.Balance + amount;
        end
        function r = get.Balance(obj)
            r = obj.Balance;
        end
    end
    methods (Static)
        r = compute(x)
    end
end
