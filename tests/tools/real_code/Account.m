classdef Account < handle
    % ACCOUNT A bank account with a balance, events and validation.
    properties
        Owner = '';
        Balance = 0;
    end
    properties (SetAccess = private)
        History = {};
    end
    properties (Constant)
        MinBalance = 0;
    end
    properties (Dependent)
        IsEmpty
    end
    events (NotifyAccess = protected)
        LowBalance
    end
    methods
        function obj = Account(owner, balance)
            switch nargin
                case 2
                    obj.Owner = owner;
                    obj.Balance = balance;
                case 1
                    obj.Owner = owner;
            end
        end
        function deposit(obj, amount)
            if amount <= 0
                error('Account:amount', 'Amount must be positive.');
            end
            obj.Balance = obj.Balance + amount;
            obj.History{end+1} = sprintf('+%g', amount);
        end
        function ok = withdraw(obj, amount)
            ok = obj.Balance - amount >= Account.MinBalance;
            if ok
                obj.Balance = obj.Balance - amount;
                obj.History{end+1} = sprintf('-%g', amount);
            else
                notify(obj, 'LowBalance');
            end
        end
        function value = get.IsEmpty(obj)
            value = obj.Balance == 0;
        end
        function set.Owner(obj, name)
            if ~ischar(name)
                error('Account:owner', 'Owner must be text.');
            end
            obj.Owner = name;
        end
        function disp(obj)
            fprintf('%s: %.2f\n', obj.Owner, obj.Balance);
        end
    end
    methods (Static)
        function a = fromStruct(s)
            a = Account(s.owner, s.balance);
        end
    end
    methods (Access = private)
        function log(obj, msg)
            obj.History{end+1} = msg;
        end
    end
end
